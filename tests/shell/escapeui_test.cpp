// Escape, screen by screen and layer by layer: it closes what is on top or goes back one
// screen, and asks first where work would be lost.
#include "backends.h"
#include "modelmanager.h"
#include "navigator.h"
#include "onboardingnavigationviewcontroller.h"
#include "quickui.h"
#include "returninguser.h"
#include "screenshotpages.h"

#include <gtest/gtest.h>

namespace {
bool shown(QQuickWindow *window, const char *name) { return shownItem(window, name, 3000); }
bool gone(QQuickWindow *window, const char *name)
{
    return waitUntil([&] { return find(window, name) == nullptr; }, 3000);
}
void escape(QQuickWindow *window)
{
    ASSERT_TRUE(waitForStill(window)); // what came in has settled
    QTest::keyClick(window, Qt::Key_Escape);
}

struct Row {
    const char *page;  // as --page brings it up
    const char *top;   // the item on top once it has come
    const char *goes;  // what the first Escape takes away
    const char *stays; // what is left on top
};
} // namespace

TEST(EscapeUi, ClosesTheTopLayerOrGoesBackOneScreen)
{
    startAsReturningUser();
    OnboardingCheck::shared().setEnabled(false);
    const Row rows[] = {
        {"settings", "settingsSheet", "settingsSheet", "homePage"},
        {"faq", "faqPage", "faqPage", "homePage"},
        {"feedback", "feedbackAlert", "feedbackAlert", "homePage"},
        {"rating", "ratingCard", "ratingCard", "homePage"},
        {"advanced", "themeBox", "themeBox", "advancedPage"}, // the open box first
        {"result", "resultPage", "resultPage", "homePage"},   // a saved project: nothing to ask
        {"edit", "editPage", "editPage", "homePage"},         // no edits: nothing to ask
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.page);
        QQmlApplicationEngine engine;
        QQuickWindow *window = activeAppWindow(engine);
        ASSERT_TRUE(window);
        window->resize(390, 844);
        ScreenshotPages::useBackends(linkedBackends());
        ScreenshotPages::find(QString::fromLatin1(row.page))->show();
        ASSERT_TRUE(shown(window, row.top));
        escape(window);
        EXPECT_TRUE(gone(window, row.goes));
        EXPECT_TRUE(shown(window, row.stays));
    }
}

TEST(EscapeUi, AsksBeforeUnsavedWorkGoes)
{
    // GIVEN a discover sample opened as a new project, not saved
    startAsReturningUser();
    OnboardingCheck::shared().setEnabled(false);
    QQmlApplicationEngine engine;
    QQuickWindow *window = activeAppWindow(engine);
    ASSERT_TRUE(window);
    window->resize(390, 844);
    auto project = Project::create();
    auto sample = Model::create();
    sample->prompt = QStringLiteral("a lighthouse at dusk");
    QImage picture(256, 256, QImage::Format_RGB32);
    picture.fill(Qt::darkBlue);
    sample->setImageOutput(picture);
    project->re_generate = {sample};
    ModelManager::shared()._openProject = project;
    Navigator::shared().openResult(Navigator::Discover);
    ASSERT_TRUE(shown(window, "resultPage"));

    // WHEN Escape THEN it asks whether to save; Escape again takes only the question away
    escape(window);
    ASSERT_TRUE(shown(window, "choice_Save"));
    escape(window);
    EXPECT_TRUE(gone(window, "choice_Save"));
    EXPECT_TRUE(find(window, "resultPage"));
    for (const ProjectPtr &saved : ModelManager::shared().history())
        EXPECT_NE(saved->id, project->id) << "nothing saved without an answer";
}
