// A first run through the app's window, headless, against the local service: the onboarding's
// carousel, the prompt page, a first picture, "Finish", the home screen, and at once the
// rating card, whose "Rate" ends the asking for good.
#include "catalogue.h"
#include "localserviceapp.h"
#include "platformdoubles.h"
#include "preferencekeys.h"
#include "quickui.h"
#include "result.h"
#include "storereview.h"
#include "ux.h"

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
} // namespace

TEST(EngagementUi, FirstRunFromTheCarouselToTheRatingCard)
{
    // GIVEN a fresh installation: no preferences, no history, the local service on loopback
    LocalServiceApp app;
    const auto &preferences = app.preferences;
    PreferencesStore::setShared(preferences);
    auto review = std::make_shared<CountingReview>();
    StoreReview::setStandard(review);
    DeploymentSettings addresses;
    addresses.storePage = QStringLiteral("https://example.com/dreamloom");
    addresses.supportMail = QStringLiteral("support@example.com");
    UX::configure(addresses);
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
    ASSERT_TRUE(tapWhenShown(window, "continueButton"));
    QQuickItem *input = shownItem(window, "onboardingPromptInput");
    ASSERT_TRUE(input);
    QQuickItem *stack = find(window, "onboardingStack");
    ASSERT_TRUE(waitUntil([&] { return !stack->property("busy").toBool(); }));
    tap(window, input);
    ASSERT_TRUE(waitUntil([&] { return input->hasActiveFocus(); }));
    typeInto(window, input, "a lighthouse at dusk");
    EXPECT_EQ(ModelManager::shared()._model->prompt, QStringLiteral("a lighthouse at dusk"));
    ASSERT_TRUE(tapWhenShown(window, "onboardingGenerate"));

    // THEN the result screen, on the onboarding, shows the first picture
    QQuickItem *page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = find(window, "resultPage")) != nullptr; }));
    EXPECT_TRUE(onboarding->isAncestorOf(page));
    auto *result = page->property("controller").value<Result *>();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->mode(), Result::Mode::Onboarding);
    ASSERT_TRUE(waitUntil([&] { return result->state() == Result::State::Showing; }, 15000));
    EXPECT_FALSE(preferences->flag(PreferenceKeys::didOnboard));

    // WHEN "Finish"
    ASSERT_TRUE(tapWhenShown(window, "finishButton"));

    // THEN onboarding is done, the home screen is back and the rating card shows at once
    ASSERT_TRUE(waitUntil([&] { return find(window, "onboarding") == nullptr; }));
    EXPECT_TRUE(preferences->flag(PreferenceKeys::didOnboard));
    EXPECT_TRUE(find(window, "homePage"));
    QQuickItem *question = shownItem(window, "ratingQuestion");
    ASSERT_TRUE(question);
    EXPECT_EQ(text(question), QStringLiteral("Please rate your experience"));
    EXPECT_TRUE(ModelManager::shared()._model->prompt.isEmpty()); // a fresh record

    // WHEN happy, then "Rate"
    ASSERT_TRUE(tapWhenShown(window, "happyButton"));
    ASSERT_TRUE(waitUntil([&] { return text(question) == QLatin1String("Thanks!"); }));
    EXPECT_FALSE(preferences->flag(PreferenceKeys::didRate));
    ASSERT_TRUE(tapWhenShown(window, "rateButton"));

    // THEN the card leaves for good and the store is asked for a review
    ASSERT_TRUE(waitUntil([&] { return find(window, "ratingCard") == nullptr; }));
    EXPECT_TRUE(preferences->flag(PreferenceKeys::didRate));
    EXPECT_EQ(review->requests, 1);
}
