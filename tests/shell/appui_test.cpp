// The app's window, headless: type a prompt, tap Generate, see the result screen open; a prompt
// of white space makes no picture on any screen.
#include "localserviceapp.h"
#include "modelmanager.h"
#include "navigator.h"
#include "quickui.h"
#include "returninguser.h"

#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <gtest/gtest.h>

namespace {
// Whether item or an item inside it shows text.
bool showsText(QQuickItem *item, const QString &text)
{
    if (item->property("text").toString() == text)
        return true;
    for (QQuickItem *child : item->childItems())
        if (showsText(child, text))
            return true;
    return false;
}
} // namespace

TEST(AppUi, GenerateNeedsAPromptThenOpensTheResultScreen)
{
    // Called before the engine loads the window, and the test then expects homePage, not another
    // layer, to be the current page.
    startAsReturningUser();
    QQmlApplicationEngine engine;
    QQuickWindow *window = activeAppWindow(engine);
    ASSERT_TRUE(window);
    QQuickItem *prompt = find(window, "promptInput");
    QQuickItem *generate = find(window, "generateButton");
    ASSERT_TRUE(prompt && generate);
    // Clearing the shared model's prompt means the first tap sees an empty prompt, whatever an
    // earlier test left there.
    ModelManager::shared()._model->prompt.clear();

    tap(window, generate);
    QQuickItem *alert = find(window, "alertText");
    ASSERT_TRUE(alert);
    // The alert may appear after an animation, so it is polled for; its text is read only once it
    // is visible.
    EXPECT_TRUE(waitUntil([&] { return alert->isVisible(); }));
    EXPECT_EQ(alert->property("text").toString(), QStringLiteral("Please enter a prompt to create."));
    // The refused tap must not navigate: the home page stays current.
    EXPECT_EQ(currentPage(window)->objectName(), QStringLiteral("homePage"));

    tap(window, prompt);
    // Keys typed before the field has active focus would go elsewhere, so focus is awaited first.
    ASSERT_TRUE(waitUntil([&] { return prompt->hasActiveFocus(); }));
    typeInto(window, prompt, "a lighthouse at dusk");
    // The input writes through to the shared model's prompt as it is typed, before Generate is
    // tapped again.
    EXPECT_EQ(ModelManager::shared()._model->prompt, QStringLiteral("a lighthouse at dusk"));

    tap(window, generate);
    // The switch to the result page can come after a transition, so it is polled rather than
    // checked once.
    ASSERT_TRUE(waitUntil([&] {
        return currentPage(window)->objectName() == QLatin1String("resultPage");
    }));
    // Generate left a project open on the manager, and its current model must carry the typed
    // prompt.
    const ProjectPtr project = ModelManager::shared()._openProject;
    ASSERT_TRUE(project);
    EXPECT_EQ(project->currentModel()->prompt, QStringLiteral("a lighthouse at dusk"));
}

// Runs the same white-space check on three screens, each with its own LocalServiceApp, so a
// request sent on one screen cannot be counted on the next.
TEST(AppUi, APromptOfWhiteSpaceMakesNoPictureOnAnyScreen)
{
    const struct Screen {
        const char *name;
        bool onboarding;          // the onboarding comes over the home screen
        const char *opener;       // tapped to reach the prompt's screen, if any
        const char *page, *input, *generate, *message;
    } screens[] = {
        {"home", false, nullptr, "homePage", "promptInput", "generateButton", "alertText"},
        {"advanced", false, "advancedButton", "advancedPage", "promptInput", "generateButton", "alertText"},
        {"onboarding", true, "continueButton", "onboardingPromptPage", "onboardingPromptInput",
         "onboardingGenerate", "alertCard"},
    };
    // The shared store is kept here and put back after the loop, because each iteration swaps in
    // its own app's preferences.
    const std::shared_ptr<PreferencesStore> preferences = PreferencesStore::shared();
    for (const Screen &screen : screens) {
        SCOPED_TRACE(screen.name);
        LocalServiceApp app;
        PreferencesStore::setShared(app.preferences);
        startAsReturningUser();
        ASSERT_TRUE(app.start({.testControl = true}));
        // A fresh model and no open project in each iteration, so the final checks see only what
        // this screen did.
        ModelManager::shared()._model = Model::create();
        ModelManager::shared()._openProject = nullptr;
        QQmlApplicationEngine engine;
        QQuickWindow *window = activeAppWindow(engine);
        ASSERT_TRUE(window);

        // For the onboarding row, the layer is opened through the navigator, and the test waits
        // until its top edge is at scene y 0 before tapping continueButton on it.
        if (screen.onboarding) {
            Navigator::shared().openOnboarding();
            QQuickItem *layer = shownItem(window, "onboarding");
            ASSERT_TRUE(layer);
            ASSERT_TRUE(waitUntil([&] { return layer->mapToScene({0, 0}).y() == 0; })); // slid in
        }
        if (screen.opener) {
            ASSERT_TRUE(tapWhenShown(window, screen.opener));
        }
        QQuickItem *page = shownItem(window, screen.page);
        ASSERT_TRUE(page);
        // The onboarding's pages move in their own stack, so busy is read from onboardingStack
        // there and from navigation otherwise; a tap while busy could hit a page still moving.
        QQuickItem *stack = find(window, screen.onboarding ? "onboardingStack" : "navigation");
        ASSERT_TRUE(waitUntil([&] { return !stack->property("busy").toBool(); })); // the page's entrance
        // Looked up under page rather than the whole window because the home and advanced rows
        // share the names promptInput and generateButton.
        QQuickItem *input = findItem(page, QLatin1String(screen.input));
        QQuickItem *generate = findItem(page, QLatin1String(screen.generate));
        ASSERT_TRUE(input && generate);
        tap(window, input);
        ASSERT_TRUE(waitUntil([&] { return input->hasActiveFocus(); }));
        typeInto(window, input, "   ");
        // ASSERT here: if the spaces never reached the model, the later checks would test an empty
        // prompt instead of white space.
        ASSERT_EQ(ModelManager::shared()._model->prompt, QStringLiteral("   "));
        tap(window, generate);

        // The message is alertText on two screens and alertCard on the onboarding; showsText
        // searches the whole item, so the text may sit on any descendant.
        QQuickItem *message = shownItem(window, screen.message);
        ASSERT_TRUE(message);
        EXPECT_TRUE(showsText(message, QStringLiteral("Please enter a prompt to create.")));
        // A request would be on its way within this time.
        const auto requested = [&] { return find(window, "resultPage") || app.service->requestCount("/txt2img"); };
        // requested turns true on either sign of a generation; waitUntil is expected to give up
        // after 300 ms and return false.
        EXPECT_FALSE(waitUntil(requested, 300));
        // Each sign is checked on its own after the wait, so a failure shows which one appeared.
        EXPECT_EQ(find(window, "resultPage"), nullptr);
        EXPECT_EQ(ModelManager::shared()._openProject, nullptr);
        EXPECT_EQ(app.service->requestCount("/txt2img"), 0);
    }
    PreferencesStore::setShared(preferences);
}

// Uses AppWindow::load directly; the window must fit the screen's available area and have positive
// minimum sizes.
TEST(AppUi, TheWindowFitsItsScreenAndHasAnIcon)
{
    QQmlApplicationEngine engine;
    QQuickWindow *window = AppWindow::load(engine);
    ASSERT_TRUE(window);
    const QSize available = window->screen()->availableSize();
    EXPECT_LE(window->height(), available.height());
    EXPECT_LE(window->width(), available.width());
    EXPECT_GT(window->minimumWidth(), 0);
    EXPECT_GT(window->minimumHeight(), 0);

    // A tablet's size is bounded the same way.
    AppWindow::resizeToFit(window, QSize(4000, 3000));
    // The 4000 by 3000 request is larger than the available area measured before, so these pass
    // only if resizeToFit clamps both sides to it.
    EXPECT_LE(window->height(), available.height());
    EXPECT_LE(window->width(), available.width());

    // The icon is set once the first frame has been shown.
    EXPECT_TRUE(waitUntil([] { return !QGuiApplication::windowIcon().pixmap(64, 64).isNull(); }));
}

TEST(AppUi, AFailedSaveShowsItsMessageInTheWindow)
{
    QQmlApplicationEngine engine;
    QQuickWindow *window = AppWindow::load(engine);
    ASSERT_TRUE(window);
    const QString message = ModelManager::saveFailureMessage(QStringLiteral("no space left"));
    // The signal is emitted straight on the shared manager; the expected text shows the reason
    // appended after "Your work could not be saved: ".
    emit ModelManager::shared().saveFailed(message);
    QQuickItem *alert = nullptr;
    // alert is assigned inside the predicate so the item found can be read after the wait.
    ASSERT_TRUE(waitUntil([&] { return (alert = find(window, "alertText")) != nullptr; }));
    EXPECT_EQ(alert->property("text").toString(), "Your work could not be saved: no space left");
}
