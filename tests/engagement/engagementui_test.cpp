// A first run through the app's window, headless, against the local service: the onboarding's
// carousel, the prompt page, a first picture, its edit and advanced screens opened over the
// onboarding and back, "Finish" with the save question, and the home screen with nothing lost;
// a withheld prompt goes back to the prompt page. No rating card inside the onboarding.
#include "catalogue.h"
#include "localserviceapp.h"
#include "preferencekeys.h"
#include "quickui.h"
#include "result.h"

#include <gtest/gtest.h>

namespace {
// A finger dragging from one point to another in small steps.
void drag(QQuickWindow *window, QPoint from, QPoint to)
{
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, from);
    constexpr int steps = 12;
    for (int i = 1; i <= steps; ++i)
        QTest::mouseMove(window, from + (to - from) * i / steps, 16);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, to, 16);
}

QString text(QQuickItem *item)
{
    return item ? item->property("text").toString() : QString();
}

// Whether the onboarding's stack comes to rest with that screen on top.
bool onboardingShows(QQuickWindow *window, const char *screen)
{
    return waitUntil([&] {
        QQuickItem *stack = find(window, "onboardingStack");
        return stack && !stack->property("busy").toBool()
               && stack->property("currentItem").value<QQuickItem *>()->objectName() == QLatin1String(screen);
    }, 10000);
}

// Whether the alert card comes and grows into place.
bool alertCardInPlace(QQuickWindow *window)
{
    QQuickItem *card = shownItem(window, "alertCard", 15000);
    return card && waitUntil([&] { return card->scale() == 1; });
}

// Whether a rating card comes within ms: checking that none does waits that long.
bool ratingCardWithin(QQuickWindow *window, int ms)
{
    return waitUntil([&] { return find(window, "ratingCard") != nullptr; }, ms);
}

// From the first page to the prompt page, a prompt typed there and "Generate".
void writeAndGenerate(QQuickWindow *window, const QByteArray &prompt)
{
    ASSERT_TRUE(tapWhenShown(window, "continueButton"));
    ASSERT_TRUE(onboardingShows(window, "onboardingPromptPage"));
    QQuickItem *input = shownItem(window, "onboardingPromptInput");
    ASSERT_TRUE(input);
    tap(window, input);
    ASSERT_TRUE(waitUntil([&] { return input->hasActiveFocus(); }));
    typeInto(window, input, prompt);
    EXPECT_EQ(ModelManager::shared()._model->prompt, QString::fromUtf8(prompt));
    ASSERT_TRUE(tapWhenShown(window, "onboardingGenerate"));
}
} // namespace

TEST(EngagementUi, FirstRunThroughEditAdjustAndFinishEndsOnHomeWithNothingLost)
{
    // GIVEN a fresh installation: no preferences, no history, the local service on loopback
    LocalServiceApp app;
    const auto &preferences = app.preferences;
    PreferencesStore::setShared(preferences);
    ASSERT_TRUE(app.start());

    // WHEN the app starts
    QQmlApplicationEngine engine;
    QQuickWindow *window = activeAppWindow(engine);
    ASSERT_TRUE(window);

    // THEN the onboarding covers the home screen, its carousel on the first sample
    const QList<OnboardingSample> &samples = Catalogue::shared().onboardingSamples();
    ASSERT_GE(samples.size(), 2);
    QQuickItem *onboarding = shownItem(window, "onboarding");
    ASSERT_TRUE(onboarding);
    ASSERT_TRUE(waitUntil([&] { return onboarding->mapToScene({0, 0}).y() == 0; })); // slid in
    QQuickItem *prompt = shownItem(window, "onboardingPrompt");
    ASSERT_TRUE(waitUntil([&] { return text(prompt) == samples.at(0).prompt; }));

    // WHEN the carousel is dragged a little more than half a cell to the left
    QQuickItem *carousel = find(window, "carousel");
    ASSERT_TRUE(carousel);
    const qreal cell = carousel->property("carousel").value<QObject *>()->property("cellWidth").toReal();
    const QPoint centre = carousel->mapToScene({carousel->width() / 2, carousel->height() / 2}).toPoint();
    drag(window, centre, centre - QPoint(int(cell * 0.6), 0));

    // THEN it comes to rest with the next sample centred and shows its prompt
    const auto centred = [&] {
        const qreal x = carousel->property("contentX").toReal();
        const qreal offset = std::fmod(x + carousel->width() / 2 - cell / 2, cell + 14);
        return !carousel->property("moving").toBool() && (offset < 0.5 || offset > cell + 13.5);
    };
    ASSERT_TRUE(waitUntil(centred));
    EXPECT_EQ(text(prompt), samples.at(1).prompt);

    // WHEN "Continue", a prompt, "Generate"
    writeAndGenerate(window, "a lighthouse at dusk");

    // THEN the result screen, on the onboarding, shows the first picture
    ASSERT_TRUE(onboardingShows(window, "resultPage"));
    auto *result = pageController<Result>(window, "resultPage");
    ASSERT_TRUE(result);
    EXPECT_EQ(result->mode(), Result::Mode::Onboarding);
    ASSERT_TRUE(waitUntil([&] { return result->state() == Result::State::Showing; }, 15000));
    EXPECT_FALSE(preferences->flag(PreferenceKeys::didOnboard));
    const ProjectPtr project = ModelManager::shared()._openProject;
    ASSERT_TRUE(project);

    // WHEN "Edit", then its close control; "Adjust", then "Discard"
    // THEN each screen opens over the onboarding and comes back to its result screen
    const struct {
        const char *button, *screen, *back;
    } visits[] = {{"editButton", "editPage", "editCloseButton"},
                  {"adjustButton", "advancedPage", "discardButton"}};
    for (const auto &visit : visits) {
        SCOPED_TRACE(visit.button);
        ASSERT_TRUE(tapWhenShown(window, visit.button));
        ASSERT_TRUE(onboardingShows(window, visit.screen));
        EXPECT_TRUE(onboarding->isAncestorOf(find(window, visit.screen)));
        ASSERT_TRUE(tapWhenShown(window, visit.back));
        EXPECT_TRUE(onboardingShows(window, "resultPage"));
    }
    EXPECT_EQ(find(window, "navigation")->property("depth").toInt(), 1); // nothing behind it

    // The rating timer runs out inside the onboarding: no card over it.
    ASSERT_TRUE(waitUntil([&] { return !result->ratingPending(); }, 8000));
    EXPECT_FALSE(ratingCardWithin(window, 300));

    // WHEN "Finish"
    // THEN it asks, as "Done" does, whether to save; "Save" keeps the picture and ends it
    ASSERT_TRUE(tapWhenShown(window, "finishButton"));
    ASSERT_TRUE(alertCardInPlace(window));
    EXPECT_TRUE(find(window, "onboarding"));
    ASSERT_TRUE(tapWhenShown(window, "choice_Save"));
    ASSERT_TRUE(waitUntil([&] { return find(window, "onboarding") == nullptr; }));
    EXPECT_TRUE(preferences->flag(PreferenceKeys::didOnboard));
    ModelManager::shared().waitForSaves();
    EXPECT_EQ(ModelManager::shared().history().value(0), project);

    // AND the home screen is on top, alone, with a fresh record and no rating card
    EXPECT_EQ(find(window, "navigation")->property("depth").toInt(), 1);
    EXPECT_EQ(currentPage(window)->objectName(), "homePage");
    EXPECT_TRUE(ModelManager::shared()._model->prompt.isEmpty());
    EXPECT_FALSE(ratingCardWithin(window, 500));
}

TEST(EngagementUi, AWithheldPromptGoesBackToTheOnboardingsPromptWithItsText)
{
    // A first run again: the onboarding check keeps the preferences it started with.
    LocalServiceApp app;
    PreferencesStore::shared()->remove(PreferenceKeys::didOnboard);
    ASSERT_TRUE(app.start({.testControl = true}));
    app.service->queueFault("/txt2img", {.status = 403});
    QQmlApplicationEngine engine;
    QQuickWindow *window = activeAppWindow(engine);
    ASSERT_TRUE(window);
    QQuickItem *onboarding = shownItem(window, "onboarding");
    ASSERT_TRUE(onboarding);
    ASSERT_TRUE(waitUntil([&] { return onboarding->mapToScene({0, 0}).y() == 0; })); // slid in

    writeAndGenerate(window, "a stormy sea");
    ASSERT_TRUE(onboardingShows(window, "resultPage")); // a moving stack takes no taps
    ASSERT_TRUE(alertCardInPlace(window));
    ASSERT_TRUE(tapWhenShown(window, "choice_Edit Prompt"));

    EXPECT_TRUE(onboardingShows(window, "onboardingPromptPage"));
    EXPECT_EQ(text(find(window, "onboardingPromptInput")), "a stormy sea");
    EXPECT_EQ(ModelManager::shared()._model->prompt, "a stormy sea");
    EXPECT_FALSE(PreferencesStore::shared()->flag(PreferenceKeys::didOnboard));
    EXPECT_FALSE(ratingCardWithin(window, 500));
}
