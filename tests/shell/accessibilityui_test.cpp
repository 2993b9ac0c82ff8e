// What a screen reader and automation see of each screen and each layer over it: the
// accessibility tree of the real Qt Quick scene names every control, and every item that takes a
// tap or text belongs to a named control (or wraps one). The keyboard stays in the layer on top.
#include "backends.h"
#include "historycodec.h"
#include "historystore.h"
#include "journal.h"
#include "layer.h"
#include "modelmanager.h"
#include "quickui.h"
#include "returninguser.h"
#include "screenshotpages.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QSet>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

namespace {
bool interactive(QAccessible::Role role)
{
    switch (role) {
    case QAccessible::Button:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Dial:
    case QAccessible::PageTab:
    case QAccessible::Link:
    case QAccessible::MenuItem:
        return true;
    default:
        return false;
    }
}

// Where an item is, for a failure: its own name, else its type under its nearest named ancestor.
QString describe(const QObject *object)
{
    if (!object)
        return QStringLiteral("(no object)");
    QString text = QString::fromLatin1(object->metaObject()->className());
    if (!object->objectName().isEmpty())
        return text + u' ' + object->objectName();
    for (const QObject *up = object->parent(); up; up = up->parent())
        if (!up->objectName().isEmpty())
            return text + QStringLiteral(" in ") + up->objectName();
    return text;
}

// The controls of the accessibility tree under iface that a user can see but that have no name.
void collectUnnamed(QAccessibleInterface *iface, QStringList &unnamed, int &controls)
{
    const QAccessible::State state = iface->state();
    if (state.invisible)
        return;
    const bool readOnlyText = iface->role() == QAccessible::EditableText && state.readOnly;
    if (interactive(iface->role()) && !readOnlyText) {
        ++controls;
        if (iface->text(QAccessible::Name).trimmed().isEmpty())
            unnamed << describe(iface->object());
    }
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface *child = iface->child(i))
            collectUnnamed(child, unnamed, controls);
}

bool isControl(QQuickItem *item)
{
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item);
    return iface && interactive(iface->role());
}

// The control item belongs to: item itself or the nearest item above it in the accessibility
// tree, when that is a control.
QAccessibleInterface *controlOf(QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(item))
            return interactive(iface->role()) ? iface : nullptr;
    return nullptr;
}

// Whether a control lies inside item (a tap on a field's frame that gives the field the focus).
bool wrapsAControl(QQuickItem *item)
{
    for (QQuickItem *child : item->childItems())
        if (isControl(child) || wrapsAControl(child))
            return true;
    return false;
}

// Reads how many slots and QML handlers a signal has.
struct SignalReceivers : QObject {
    using QObject::receivers;
};

// Whether item answers taps. A mouse area with no handler only keeps touches from what lies
// beneath it.
bool takesTaps(QQuickItem *item)
{
    if (item->inherits("QQuickMouseArea")) {
        const auto *area = static_cast<SignalReceivers *>(static_cast<QObject *>(item));
        int handlers = 0;
        for (const char *signal : {SIGNAL(clicked(QQuickMouseEvent *)), SIGNAL(pressed(QQuickMouseEvent *)),
                                   SIGNAL(released(QQuickMouseEvent *)), SIGNAL(pressAndHold(QQuickMouseEvent *))})
            handlers += area->receivers(signal);
        return item->isEnabled() && handlers > 0;
    }
    for (const QObject *child : item->children())
        if (child->inherits("QQuickTapHandler") && child->property("enabled").toBool())
            return true;
    return false;
}

bool takesText(QQuickItem *item)
{
    return (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit")) &&
           !item->property("readOnly").toBool();
}

// The visible items under item that take taps or text outside of any control screen readers
// know, or in a control without a name.
void collectInputs(QQuickItem *item, QStringList &found)
{
    if (!item->isVisible() || item->opacity() == 0)
        return;
    if (takesTaps(item) || takesText(item)) {
        if (QAccessibleInterface *control = controlOf(item)) {
            if (control->text(QAccessible::Name).trimmed().isEmpty())
                found << describe(item) + QStringLiteral(": no name");
        } else if (!wrapsAControl(item)) {
            found << describe(item) + QStringLiteral(": not a control");
        }
    }
    for (QQuickItem *child : item->childItems())
        collectInputs(child, found);
}

QStringList unnamedControls(QQuickWindow *window, int &controls)
{
    QStringList found;
    QAccessibleInterface *root = QAccessible::queryAccessibleInterface(window);
    if (!root)
        return {QStringLiteral("(no accessible window)")};
    collectUnnamed(root, found, controls);
    return found;
}

std::string listed(const QStringList &items)
{
    return items.join(u'\n').toStdString();
}

QStringList inputsWithoutANamedControl(QQuickWindow *window)
{
    QStringList found;
    collectInputs(window->contentItem(), found);
    return found;
}

// The app's history with two saved projects, so that the your-arts gallery shows cells and its
// bin holds one.
void keepAStarredAndABinnedProject()
{
    const auto store = HistoryStore::shared();
    ModelManager::setDefaultPersistence(store);
    QList<ProjectPtr> history;
    for (const bool binned : {false, true}) {
        auto model = Model::create();
        model->prompt = binned ? QStringLiteral("a forest in the fog") : QStringLiteral("a lighthouse at dusk");
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        model->setImageOutput(picture);
        auto project = Project::create();
        project->re_generate.append(model);
        project->favourite = !binned;
        if (binned)
            project->deletedAt = QDateTime::currentDateTimeUtc();
        history.prepend(project);
        ASSERT_EQ(store->saveHistory(project, history), std::nullopt);
    }
}

// A generation sent and never answered, as a run that ended leaves it: the next window offers
// to continue it.
void leaveUnsavedWork()
{
    auto model = Model::create();
    model->prompt = QStringLiteral("a harbour at night");
    auto project = Project::create();
    project->re_generate.append(model);
    Journal journal(HistoryStore::shared()->dataDirectory());
    QString failure;
    ASSERT_TRUE(journal.add(HistoryCodec::encodeProject(*project, {}), 0, {}, {}, &failure)) << failure.toStdString();
}

// A tap on the item of that name or, with heldUntil, a press held on it until that item shows;
// with pasted, the tapped field then takes that text from the clipboard.
struct Step {
    const char *item;
    const char *heldUntil = nullptr;
    const char *pasted = nullptr;
};

bool take(QQuickWindow *window, const Step &step)
{
    QQuickItem *item = shownItem(window, step.item);
    if (!item)
        return false;
    if (!step.heldUntil) {
        tap(window, item);
        if (step.pasted) {
            if (!waitUntil([&] { return item->hasActiveFocus(); }))
                return false;
            QGuiApplication::clipboard()->setText(QString::fromUtf8(step.pasted));
            QTest::keySequence(window, QKeySequence::Paste);
        }
        return waitForStill(window);
    }
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre);
    const bool held = shownItem(window, step.heldUntil) != nullptr;
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre);
    return held && waitForStill(window);
}

// A picture's settings as another app copies them: pasted into the prompt, they raise a question.
constexpr const char *pastedRecipe =
    "a lighthouse at dusk\nNegative prompt: blurry\nSteps: 28, Sampler: Euler a, "
    "CFG scale: 7, Seed: 42, Size: 512x512";

struct Screen {
    const char *page;          // as --page brings it up
    std::vector<Step> steps;   // then taken in turn, as a user reaches a layer over it
    const char *top;           // what has come in once it is up
};

// Opens the app's window at a phone's size on the screen's page and takes its steps, letting the
// page come to rest first where there are steps (always, with settleFirst: the onboarding never
// rests): the screen's top item once shown, or null with the failure reported.
QQuickItem *reach(QQmlApplicationEngine &engine, const Screen &screen, bool settleFirst = false)
{
    QQuickWindow *window = activeAppWindow(engine);
    if (!window) {
        ADD_FAILURE() << "no window";
        return nullptr;
    }
    window->resize(390, 844);
    ScreenshotPages::useBackends(linkedBackends());
    ScreenshotPages::find(QString::fromLatin1(screen.page))->show();
    if ((settleFirst || !screen.steps.empty()) && !waitForStill(window)) {
        ADD_FAILURE() << "the page did not come to rest";
        return nullptr;
    }
    for (const Step &step : screen.steps) {
        if (!take(window, step)) {
            ADD_FAILURE() << "cannot take " << step.item;
            return nullptr;
        }
    }
    QQuickItem *top = shownItem(window, screen.top);
    if (!top)
        ADD_FAILURE() << screen.top << " is not shown";
    return top;
}
} // namespace

TEST(AccessibilityUi, EveryControlOfEveryScreenHasAName)
{
    startAsReturningUser();
    keepAStarredAndABinnedProject();
    QAccessible::setActive(true);
    const Screen screens[] = {
        {"create", {}, "homePage"},
        // A picture's settings pasted into the prompt: the question before they apply.
        {"create", {{"promptInput", nullptr, pastedRecipe}}, "choice_Apply the settings"},
        {"discover", {}, "discoverPage"},
        // The gallery with its search, filters, cells, stars and details controls; delete mode
        // and its question; a project's details; the bin's details and their question.
        {"your-arts", {}, "starButton"},
        {"your-arts", {{"cell0", "deleteBadge"}}, "deleteBadge"},
        {"your-arts", {{"cell0", "deleteBadge"}, {"deleteBadge"}}, "deleteConfirm"},
        {"your-arts", {{"detailsButton"}}, "copyPrompt"},
        {"your-arts", {{"binChip"}, {"cell0"}}, "restoreButton"},
        {"your-arts", {{"binChip"}, {"cell0"}, {"purgeButton"}}, "purgeConfirm"},
        {"result", {}, "resultPage"},
        {"advanced", {}, "themeBox"},
        {"edit", {}, "editPage"},
        {"onboarding", {}, "onboarding"},
        {"settings", {}, "settingsSheet"},
        {"faq", {}, "faqPage"},
        {"guides", {}, "guidesPage"},
        {"feedback", {}, "feedbackAlert"},
        {"rating", {}, "ratingCard"},
        // Deletes a project: the message with its undo over the gallery.
        {"your-arts", {{"cell0", "deleteBadge"}, {"deleteBadge"}, {"deleteConfirm"}}, "undoButton"},
        // Last: every window from here on offers the kept work.
        {"create", {}, "choice_Continue"},
    };
    for (const Screen &screen : screens) {
        SCOPED_TRACE(screen.page + std::string(" ") + screen.top);
        if (&screen == std::end(screens) - 1)
            leaveUnsavedWork();
        QQmlApplicationEngine engine;
        QQuickItem *top = reach(engine, screen);
        ASSERT_TRUE(top);
        QQuickWindow *window = top->window();
        waitForStill(window); // the onboarding's pictures never stop moving
        int controls = 0;
        EXPECT_EQ(listed(unnamedControls(window, controls)), "") << "controls without a name";
        EXPECT_GT(controls, 0) << "no control in the accessibility tree";
        EXPECT_EQ(listed(inputsWithoutANamedControl(window)), "") << "input outside a named control";
    }
}

namespace
{
// The modal layer (or the popup) that holds item.
QQuickItem *layerOf(QQuickItem *item)
{
    for (; item; item = item->parentItem()) {
        const auto *layer = qobject_cast<Layer *>(item);
        if ((layer && layer->modal()) || item->inherits("QQuickPopupItem"))
            return item;
    }
    return nullptr;
}

int tabStops(QQuickItem *item)
{
    if (!item->isVisible() || !item->isEnabled())
        return 0;
    int stops = item->activeFocusOnTab() ? 1 : 0;
    for (QQuickItem *child : item->childItems())
        stops += tabStops(child);
    return stops;
}

// What lies beneath the layers on the home screen and the galleries.
QString beneath(QQuickWindow *window)
{
    return ModelManager::shared()._model->prompt + u'|' +
           find(window, "navigation")->property("depth").toString() + u'|' +
           currentPage(window)->objectName();
}
} // namespace

TEST(AccessibilityUi, TabAndShiftTabGoRoundTheControlsOfTheTopLayerOnly)
{
    startAsReturningUser();
    keepAStarredAndABinnedProject();
    const Screen layers[] = {
        {"settings", {}, "settingsSheet"},
        {"faq", {}, "faqPage"},
        {"feedback", {}, "feedbackAlert"},
        {"rating", {}, "ratingCard"},
        {"create", {{"promptInput", nullptr, pastedRecipe}}, "choice_Apply the settings"},
        // Popups: the gallery's question and a project's details.
        {"your-arts", {{"cell0", "deleteBadge"}, {"deleteBadge"}}, "deleteConfirm"},
        {"your-arts", {{"detailsButton"}}, "copyPrompt"},
        {"create", {}, "choice_Continue"}, // last: every window from here on offers the kept work
    };
    for (const Screen &screen : layers) {
        SCOPED_TRACE(screen.page + std::string(" ") + screen.top);
        if (&screen == std::end(layers) - 1)
            leaveUnsavedWork();
        QQmlApplicationEngine engine;
        QQuickItem *top = reach(engine, screen, true);
        ASSERT_TRUE(top);
        QQuickWindow *window = top->window();
        ASSERT_TRUE(waitForStill(window));
        QQuickItem *layer = layerOf(top);
        ASSERT_TRUE(layer) << "not in a modal layer";
        const int stops = tabStops(layer);
        ASSERT_GT(stops, 0);
        const QString before = beneath(window);

        // Round the layer forwards, then backwards, past its ends.
        for (const bool forward : {true, false}) {
            QSet<QQuickItem *> reached;
            for (int press = 0; press < stops + 2; ++press) {
                QTest::keyClick(window, forward ? Qt::Key_Tab : Qt::Key_Backtab,
                                forward ? Qt::NoModifier : Qt::ShiftModifier);
                QQuickItem *focused = window->activeFocusItem();
                ASSERT_TRUE(focused && layer->isAncestorOf(focused))
                    << (forward ? "Tab " : "Shift+Tab ") << press + 1 << " left the focus outside the layer's controls, on "
                    << (focused ? focused->metaObject()->className() : "nothing") << ' '
                    << (focused ? focused->objectName().toStdString() : "");
                reached.insert(focused);
            }
            EXPECT_EQ(reached.size(), stops)
                << "every control of the layer, and only those, takes the focus";
        }
        EXPECT_EQ(beneath(window), before);
    }
}
