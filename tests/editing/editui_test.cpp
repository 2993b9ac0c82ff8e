// The edit screen in the app's window, headless, against the local service: the result screen's
// "Edit", the brush tool, a mouse drag across the picture removes what it covered, Ctrl+Z
// brings the picture back, Escape asks before the edit is lost and leaves; the live band's soft
// edge; "Done" under the loading overlay.
#include "edit.h"
#include "localserviceapp.h"
#include "navigator.h"
#include "quickui.h"
#include "rasterops.h"
#include "returninguser.h"
#include "toolkit.h"

#include <QPainter>
#include <gtest/gtest.h>

namespace {
// The app on the local service with a flat picture with a red bar open on the result screen.
class EditUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start());
        original = QImage(512, 512, QImage::Format_RGB32);
        original.fill(QColor(70, 130, 180));
        QPainter(&original).fillRect(QRect(180, 230, 150, 50), QColor(220, 30, 30));
        model = Model::create();
        model->setImageOutput(original);
        auto project = Project::create();
        project->re_generate.append(model);
        ModelManager::shared()._openProject = project;
        startAsReturningUser();
        window = activeAppWindow(engine);
        ASSERT_TRUE(window);
    }

    // The edit screen opened through the result screen's "Edit"; null when it did not come.
    Edit *openEdit()
    {
        Navigator::shared().openResult(Navigator::Art);
        // The result screen's tool bar has slid in first.
        if (!waitForStill(window) || !tapWhenShown(window, "editButton"))
            return nullptr;
        Edit *edit = pageController<Edit>(window, "editPage");
        return waitForStill(window) ? edit : nullptr; // the push transition has ended
    }

    LocalServiceApp app;
    QImage original;
    ModelPtr model;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};
} // namespace

TEST_F(EditUi, ADragRemovesWhatItCoveredAndUndoBringsItBack)
{
    // WHEN "Edit", then the brush tool
    Edit *edit = openEdit();
    ASSERT_TRUE(edit);
    EXPECT_EQ(edit->image(), original);
    ASSERT_TRUE(tapWhenShown(window, "tool_1"));
    ASSERT_EQ(edit->tool(), Edit::Brush);

    // WHEN the mouse drags across the red bar
    QQuickItem *picture = find(window, "editPicture");
    ASSERT_TRUE(picture);
    auto at = [&](double fx, double fy) {
        return picture->mapToScene(QPointF(picture->width() * fx, picture->height() * fy)).toPoint();
    };
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at(0.33, 0.5));
    for (int i = 1; i <= 20; ++i)
        QTest::mouseMove(window, at(0.33 + i * 0.015, 0.5), 5);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at(0.63, 0.5), 5);

    // THEN the picture changes where it was brushed
    ASSERT_TRUE(waitUntil([&] { return edit->image() != original && !edit->busy(); }, 15000));
    const QColor brushed = edit->image().pixelColor(255, 255);
    EXPECT_LT(brushed.red(), 160) << brushed.name().toStdString();
    EXPECT_TRUE(edit->canUndo());

    // WHEN Ctrl+Z, THEN the opening picture; WHEN Ctrl+Shift+Z, THEN the edit again
    const QImage edited = edit->image();
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(edit->image(), original);
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(edit->image(), *jpegRoundTrip(edited));

    // WHEN Escape, THEN it asks before the edit is lost; Escape again keeps the screen
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return edit->alerts()->top() != nullptr; }));
    EXPECT_EQ(edit->alerts()->top()->title(), QStringLiteral("Discard edits?"));
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return edit->alerts()->top() == nullptr; }));
    EXPECT_TRUE(find(window, "editPage"));

    // WHEN Escape and "Discard", THEN the screen leaves and the generation keeps its picture
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(tapWhenShown(window, "choice_Discard"));
    ASSERT_TRUE(waitUntil([&] { return find(window, "editPage") == nullptr; }));
    EXPECT_EQ(model->imageOutput(), original);
    EXPECT_EQ(ModelManager::shared()._editModel, nullptr);
}

TEST_F(EditUi, TheLiveBandShowsAtTheBrushOpacityWithTheSoftEdgeOfItsHardness)
{
    // GIVEN the edit screen with the brush tool on the flat picture
    Edit *edit = openEdit();
    ASSERT_TRUE(edit);
    ASSERT_TRUE(tapWhenShown(window, "tool_1"));
    QQuickItem *picture = find(window, "editPicture");
    ASSERT_TRUE(picture);
    const QPointF start = picture->mapToScene(QPointF(picture->width() * 0.1, picture->height() * 0.12));
    const QColor backdrop = window->grabWindow().pixelColor(start.toPoint());

    // The band across the picture's top, held (not yet ended), read across its width half way
    // along, far from the tip: how many rows fade between the band and the picture.
    ModelManager::Value &brush = ModelManager::shared().brushValue;
    const auto fadingRows = [&](double hardness, QColor *centre) {
        brush.hardness = hardness;
        // The removal of the stroke before has come back and its overlay has faded out.
        EXPECT_TRUE(waitUntil([&] { return !edit->busy(); }, 15000));
        EXPECT_TRUE(waitForStill(window));
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start.toPoint());
        for (int i = 1; i <= 16; ++i)
            QTest::mouseMove(window, (start + QPointF(i * 15, 0)).toPoint(), 5);
        const QImage shown = window->grabWindow();
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, (start + QPointF(240, 0)).toPoint(), 5);
        const int x = int(start.x()) + 100;
        *centre = shown.pixelColor(x, int(start.y()));
        int fading = 0;
        for (int y = int(start.y()); y < int(start.y()) + 80; ++y) { // above the red bar
            const QColor c = shown.pixelColor(x, y);
            fading += c != *centre && qAbs(c.red() - backdrop.red()) > 4;
        }
        return fading;
    };
    QColor hardCentre, softCentre;
    const int hard = fadingRows(1, &hardCentre);
    const int soft = fadingRows(0.5, &softCentre);
    brush.hardness = 1;

    // THEN the band is the brush colour at half opacity over the picture, with an edge of at
    // most a pixel or two for the edit screen's hardness (1) and a wide fade for a softer one
    const QColor halfway((255 + backdrop.red()) / 2, (69 + backdrop.green()) / 2, (58 + backdrop.blue()) / 2);
    for (const QColor &c : {hardCentre, softCentre}) {
        EXPECT_NEAR(c.red(), halfway.red(), 6) << c.name().toStdString();
        EXPECT_NEAR(c.green(), halfway.green(), 6) << c.name().toStdString();
        EXPECT_NEAR(c.blue(), halfway.blue(), 6) << c.name().toStdString();
    }
    EXPECT_LE(hard, 2);
    EXPECT_GE(soft, 10);
}

TEST_F(EditUi, DoneLeavesUnderTheLoadingOverlayThatGoesWithTheScreen)
{
    // GIVEN the edit screen
    ASSERT_TRUE(openEdit());

    // WHEN "Done"
    ASSERT_TRUE(tapWhenShown(window, "editDoneButton"));
    // THEN the overlay covers the screen while it leaves, and goes once it has gone
    EXPECT_TRUE(Toolkit::shared().loaderShown());
    EXPECT_NE(find(window, "editPage"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return find(window, "editPage") == nullptr; }));
    ASSERT_TRUE(waitUntil([&] { return !Toolkit::shared().loaderShown(); }));
    EXPECT_NE(find(window, "resultPage"), nullptr);
}
