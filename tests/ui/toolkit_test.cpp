// The view toolkit's behaviours that carry logic: hit-testing, highlight-stack posting,
// transient message timing, press feedback, the nearest-screen lookup, outside-touch detection,
// the notification bridge and the folder the photo picker opens in.
#include "eventloop.h"
#include "highlightstack.h"
#include "hitarea.h"
#include "notificationbridge.h"
#include "photopickerdialog.h"
#include "pointdetect.h"
#include "toolkit.h"
#include "transientmessage.h"

#include <QAbstractAnimation>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// A 100 x 40 item with one 20 x 20 child at (x, 10).
struct ItemWithChild {
    // The arguments let each hit-area case vary the child. With the defaults, the child is visible
    // and enabled and spans x 10 to 30 and y 10 to 30 inside the parent's 100 x 40.
    explicit ItemWithChild(qreal childX = 10, qreal opacity = 1, bool enabled = true)
    {
        parent.setSize({100, 40});
        child.setParentItem(&parent);
        child.setPosition({childX, 10});
        child.setSize({20, 20});
        child.setOpacity(opacity);
        child.setEnabled(enabled);
    }
    // Members are destroyed in reverse order, so the child goes before the parent it is attached
    // to.
    QQuickItem parent;
    QQuickItem child;
};

// Builds an object from inline QML with no base URL and hands ownership to the caller. When the
// QML fails to compile, the object is null and the component's errors are recorded as a test
// failure.
std::unique_ptr<QObject> createQml(QQmlEngine &engine, const QByteArray &qml)
{
    QQmlComponent component(&engine);
    component.setData(qml, QUrl());
    std::unique_ptr<QObject> object(component.create());
    EXPECT_TRUE(object) << component.errorString().toStdString();
    return object;
}
} // namespace

TEST(Toolkit, HitAreaRules)
{
    // Each row gives the rule, how the child is set up, a point in the parent's coordinates and
    // the expected answer. BiggerPoint takes (-8, 20) but not (-12, 20), so its grown edge lies
    // between 8 and 12 points out. With the child at x -20 it spans -20 to 0, so (-12, 20) lands
    // on it and counts. y 51 is 11 below the 40-high parent, outside the grown bounds.
    struct Case {
        const char *what;
        HitArea::Rule rule;
        qreal childX, opacity;
        bool enabled;
        QPointF point;
        bool accepted;
    } cases[] = {
        {"point-out takes far points", HitArea::PointOut, 10, 1, true, {500, 500}, true},
        {"bigger: 8 points outside", HitArea::BiggerPoint, 10, 1, true, {-8, 20}, true},
        {"bigger: 12 points outside", HitArea::BiggerPoint, 10, 1, true, {-12, 20}, false},
        {"bigger: 12 outside, on a child", HitArea::BiggerPoint, -20, 1, true, {-12, 20}, true},
        {"bigger: below the grown bounds", HitArea::BiggerPoint, 10, 1, true, {50, 51}, false},
        {"subview: on a child", HitArea::PointSubview, 10, 1, true, {15, 15}, true},
        {"subview: beside the child", HitArea::PointSubview, 10, 1, true, {50, 15}, false},
        {"subview: child at alpha 0.01", HitArea::PointSubview, 10, 0.01, true, {15, 15}, false},
        {"subview: child at alpha 0.02", HitArea::PointSubview, 10, 0.02, true, {15, 15}, true},
        {"subview: disabled child", HitArea::PointSubview, 10, 1, false, {15, 15}, false},
        {"stack: disabled child", HitArea::ForwardPointSubview, 10, 1, false, {15, 15}, true},
        {"stack: child at alpha 0.01", HitArea::ForwardPointSubview, 10, 0.01, true, {15, 15}, false},
        {"pass-through: on a child", HitArea::PassThrough, 10, 0.0, false, {15, 15}, true},
        {"pass-through: on itself", HitArea::PassThrough, 10, 1, true, {50, 15}, false},
    };
    for (const Case &c : cases) {
        // A fresh item pair and area for each row, so no rule or geometry carries over between
        // cases.
        ItemWithChild items(c.childX, c.opacity, c.enabled);
        HitArea area;
        area.setItem(&items.parent);
        area.setRule(c.rule);
        EXPECT_EQ(area.contains(c.point), c.accepted) << c.what;
    }
}

TEST(Toolkit, HighlightStackPostsWithItsIdentifier)
{
    NotificationCenter center;
    QObject owner;
    QList<std::pair<QString, qint64>> posted;
    for (const QString &name : {QStringLiteral("stackview.hightlight.editTool"),
                                QStringLiteral("stackview.hightlight.")})
        center.addObserver(name, &owner, [&](const Notification &n) {
            posted.append({n.name, n.position().value_or(-1)});
        });

    HighlightStack edit(center);
    edit.setRestorationIdentifier(QStringLiteral("editTool"));
    edit.load();
    // The two loads together post once, at index 0; the tap then posts index 2.
    edit.load(); // the first layout pass happens once
    edit.tap(2);
    HighlightStack plain(center);
    // Posts under the bare prefix with position 1.
    plain.tap(1);

    const QList<std::pair<QString, qint64>> expected = {
        {QStringLiteral("stackview.hightlight.editTool"), 0},
        {QStringLiteral("stackview.hightlight.editTool"), 2},
        {QStringLiteral("stackview.hightlight."), 1},
    };
    EXPECT_EQ(posted, expected);
    EXPECT_EQ(edit.index(), 2);
}

TEST(Toolkit, HighlightStackScalesOnlyTheSelectedItem)
{
    NotificationCenter center;
    HighlightStack stack(center);
    stack.tap(1);
    // Only the tapped item, index 1, could scale, and at the default scaleX100 even it stays at
    // 1.0.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(stack.itemScale(i), 1.0) << "scaleX100 100 never scales";
    // 120 means 1.2 for the selected item alone.
    stack.setScaleX100(120);
    EXPECT_DOUBLE_EQ(stack.itemScale(1), 1.2);
    EXPECT_EQ(stack.itemScale(0), 1.0);
}

TEST(Toolkit, TransientMessageStaysTwoSecondsBetweenEntranceAndExit)
{
    TransientMessage message;
    QElapsedTimer clock;
    QList<std::pair<TransientMessage::Phase, qint64>> phases;
    // Each phase change is logged with the milliseconds since the clock started, so the gaps
    // between entries give each phase's length.
    QObject::connect(&message, &TransientMessage::phaseChanged, [&] {
        phases.append({message.phase(), clock.elapsed()});
    });
    clock.start();
    message.show(QStringLiteral("Please enter a prompt to create."));
    // The 4000 ms bound leaves room for entrance, pause and exit together.
    ASSERT_TRUE(waitUntil([&] { return message.phase() == TransientMessage::Hidden; }, 4000));

    ASSERT_EQ(phases.size(), 4);
    const TransientMessage::Phase order[] = {TransientMessage::Entering, TransientMessage::Shown,
                                             TransientMessage::Leaving, TransientMessage::Hidden};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(phases.at(i).first, order[i]);
    // Each length is measured from one phase change to the next: Entering to Shown, Shown to
    // Leaving, Leaving to Hidden.
    const qint64 entrance = phases.at(1).second - phases.at(0).second;
    const qint64 shown = phases.at(2).second - phases.at(1).second;
    const qint64 exit = phases.at(3).second - phases.at(2).second;
    EXPECT_GE(entrance, TransientMessage::entranceMs);
    EXPECT_GE(shown, TransientMessage::pauseMs);
    // Only the pause has an upper bound: it may overrun by less than 500 ms.
    EXPECT_LT(shown, TransientMessage::pauseMs + 500);
    EXPECT_GE(exit, TransientMessage::exitMs);
}

TEST(Toolkit, FlashPressFlashesBackgroundAndLabelsAndLeavesPlainItemsAlone)
{
    QQmlEngine engine;
    // A bare Item has no color property, so flashPress finds no background to animate.
    auto plain = createQml(engine, "import QtQuick\nItem { Text { color: 'gray' } }");
    auto *plainItem = qobject_cast<QQuickItem *>(plain.get());
    Toolkit::flashPress(plainItem, Qt::red, Qt::white, Qt::blue);
    EXPECT_TRUE(plainItem->findChildren<QAbstractAnimation *>().isEmpty());
    EXPECT_EQ(plainItem->childItems().first()->property("color").value<QColor>(), QColor("gray"))
        << "a view without a background colour is left alone";

    // The outer text is the Rectangle's first child. The inner text sits inside an Item, which is
    // the Rectangle's last child.
    auto button = createQml(engine, "import QtQuick\n"
                                    "Rectangle { color: 'black'\n"
                                    "  Text { objectName: 'outer'; color: 'gray' }\n"
                                    "  Item { Text { objectName: 'inner'; color: 'gray' } } }");
    auto *item = qobject_cast<QQuickItem *>(button.get());
    auto *inner = item->findChild<QObject *>(QStringLiteral("inner"));
    auto *outer = item->findChild<QObject *>(QStringLiteral("outer"));
    Toolkit::flashPress(item, Qt::red, Qt::white, Qt::blue);
    QColor peak;
    // Polls until the background's red channel passes 200, which shows the flash colour was
    // reached before the colour returned.
    ASSERT_TRUE(waitUntil([&] {
        peak = item->property("color").value<QColor>();
        return peak.red() > 200;
    }, 1000)) << "the background reaches the flash colour";
    // Afterwards the background is back to its own black, and the inner text has been set to the
    // third colour passed, blue.
    ASSERT_TRUE(waitUntil([&] {
        return item->property("color").value<QColor>() == QColor("black") &&
               inner->property("color").value<QColor>() == QColor(Qt::blue);
    }, 2000));
    EXPECT_EQ(outer->property("color").value<QColor>(), QColor("gray"))
        << "the last child is not a text, so only its first text flashes";
}

TEST(Toolkit, ScreenControllerIsTheNearestEnclosingScreen)
{
    QObject homeController, advancedController;
    QQuickItem home, advanced, deep, lonely;
    home.setProperty("screenController", QVariant::fromValue<QObject *>(&homeController));
    advanced.setProperty("screenController", QVariant::fromValue<QObject *>(&advancedController));
    advanced.setParentItem(&home);
    deep.setParentItem(&advanced);
    // The lookup starts from the item's parent, not the item itself. So deep finds advanced's
    // controller, while advanced, which has a controller of its own, finds home's.
    EXPECT_EQ(Toolkit::screenController(&deep), &advancedController);
    EXPECT_EQ(Toolkit::screenController(&advanced), &homeController);
    // An item with no ancestors, or no item at all, yields null.
    EXPECT_EQ(Toolkit::screenController(&lonely), nullptr);
    EXPECT_EQ(Toolkit::screenController(nullptr), nullptr);
}

TEST(Toolkit, PointDetectFindsDetectedViewsAndToolBars)
{
    // In scene terms, prompt covers y 0 to 100 and the direct toolBar child covers y 700 to 750.
    // The nested "toolBar" lies under elsewhere at (0, 0) inside prompt, so it covers y 300 to
    // 350.
    QQuickItem root, prompt, toolBar, nested, elsewhere;
    root.setSize({400, 800});
    prompt.setParentItem(&root);
    prompt.setPosition({0, 0});
    prompt.setSize({400, 100});
    toolBar.setParentItem(&root);
    toolBar.setObjectName(QStringLiteral("toolBar"));
    toolBar.setPosition({0, 700});
    toolBar.setSize({400, 50});
    elsewhere.setParentItem(&prompt);
    nested.setParentItem(&elsewhere);
    nested.setObjectName(QStringLiteral("toolBar")); // not a direct child: does not count
    nested.setPosition({0, 300});
    nested.setSize({400, 50});

    PointDetect detect;
    detect.setTarget(&root);
    detect.setViewToDetect({&prompt});
    EXPECT_TRUE(detect.test({50, 50}));
    EXPECT_TRUE(detect.test({50, 720})) << "a toolBar child not in viewToDetect";
    // y 320 falls on the nested toolBar only, and that is not detected.
    EXPECT_FALSE(detect.test({50, 320}));
    EXPECT_FALSE(detect.test({50, 500})) << "empty screen area";
}

TEST(Toolkit, NotificationBridgeCarriesObjects)
{
    // One value for each alternative of the variant. Each must come back equal after a trip
    // through QVariant.
    const NotificationObject objects[] = {std::monostate{}, qint64(3), QStringLiteral("positioned"),
                                          GalleryItem{2, QStringLiteral("ID")}};
    for (const NotificationObject &object : objects)
        EXPECT_TRUE(fromVariant(toVariant(object)) == object);
    // A floating-point 2.0 is read back as the integer alternative 2.
    EXPECT_TRUE(fromVariant(QVariant(2.0)) == NotificationObject(qint64(2)));

    NotificationCenter center;
    NotificationObserver observer(center);
    QSignalSpy posted(&observer, &NotificationObserver::posted);
    // The observer listens for one name only; the post under "other" must not reach it.
    observer.setName(QStringLiteral("home.tabSegment.switch"));
    center.post(QStringLiteral("home.tabSegment.switch"), qint64(1));
    center.post(QStringLiteral("other"));
    ASSERT_EQ(posted.count(), 1);
    // The post's object arrives as the signal's first argument.
    EXPECT_EQ(posted.at(0).at(0).toLongLong(), 1);
}

TEST(Toolkit, PhotoPickerOpensInPicturesThenWhereTheLastPictureCameFrom)
{
    PhotoPickerDialog &dialog = *PhotoPickerDialog::shared();
    QDir home = QDir::home(); // the test's own
    const QString pictures = home.filePath(QStringLiteral("Pictures"));
    // HOME is a fresh temporary folder for the test process, so no Pictures folder exists yet and
    // the fallback to home can be checked.
    ASSERT_FALSE(QFileInfo::exists(pictures));
    EXPECT_EQ(dialog.startFolder(), QUrl::fromLocalFile(home.absolutePath())) << "no Pictures folder";
    ASSERT_TRUE(home.mkpath(QStringLiteral("Pictures/Holiday")));
    // Once Pictures exists it takes precedence over home, even while it holds only a subfolder.
    EXPECT_EQ(dialog.startFolder(), QUrl::fromLocalFile(pictures));

    QString chosen;
    dialog.present([&](const QString &file) { chosen = file; });
    const QString photo = home.filePath(QStringLiteral("Pictures/Holiday/beach.jpg"));
    // Finishing with a file passes its local path to the present callback and remembers that
    // file's folder as the next start.
    dialog.finish(QUrl::fromLocalFile(photo));
    EXPECT_EQ(chosen, photo);
    EXPECT_EQ(dialog.startFolder(), QUrl::fromLocalFile(home.filePath(QStringLiteral("Pictures/Holiday"))));

    ASSERT_TRUE(QDir(home.filePath(QStringLiteral("Pictures/Holiday"))).removeRecursively());
    // A remembered folder that no longer exists falls back to Pictures rather than home.
    EXPECT_EQ(dialog.startFolder(), QUrl::fromLocalFile(pictures)) << "the last folder is gone";
    // The dialog is shared, so the folder is removed to leave its remembered state pointing at
    // nothing that exists.
    ASSERT_TRUE(QDir(pictures).removeRecursively());
}
