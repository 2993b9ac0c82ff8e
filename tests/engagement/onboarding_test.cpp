// The first-launch rule, the carousel's samples and prompt, and the two onboarding pages.
#include "carousel.h"
#include "engagementfixture.h"
#include "modelmanager.h"
#include "onboarding.h"
#include "onboarding_2.h"
#include "onboardingnavigationviewcontroller.h"
#include "resultalertstack.h"
#include "thumbnailcache.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using OnboardingRule = EngagementFixture;

TEST_F(OnboardingRule, FirstLaunchShowsItUntilItHasGoneAndNeverAsksForARating)
{
    OnboardingCheck check(preferences, Navigator::shared());

    // First launch: the onboarding, again at every appearance until it has gone.
    EXPECT_EQ(check.homeAppeared(), OnboardingCheck::OnboardingShown);
    EXPECT_EQ(check.homeAppeared(), OnboardingCheck::OnboardingShown);
    EXPECT_EQ(onboardings.size(), 2);
    EXPECT_EQ(ratings.size(), 0);

    // However the container leaves, onboarding is done.
    OnboardingNavigationViewController(preferences).willDisappear();
    EXPECT_TRUE(flag(PreferenceKeys::didOnboard));

    // The home screen shown again behind it (and every later launch) shows nothing: the rating
    // card comes only after a new picture.
    EXPECT_EQ(check.homeAppeared(), OnboardingCheck::Nothing);
    EXPECT_EQ(onboardings.size(), 2);
    EXPECT_EQ(ratings.size(), 0);

    // Switched off (a screenshot of a named page), the home screen shows neither.
    preferences->remove(PreferenceKeys::didOnboard);
    check.setEnabled(false);
    EXPECT_EQ(check.homeAppeared(), OnboardingCheck::Nothing);
    EXPECT_EQ(onboardings.size(), 2);
}

namespace {
// Seven onboarding samples; sample 3 has no picture file, sample 5 no prompt.
class OnboardingPages : public EngagementFixture {
protected:
    void SetUp() override
    {
        QJsonArray names, prompts, ideas{QStringLiteral("a quiet harbour at dawn")};
        for (int i = 0; i < 7; ++i) {
            const QString name = QStringLiteral("Onboarding %1").arg(i);
            names.append(name);
            prompts.append(i == 5 ? QString() : QStringLiteral("prompt %1").arg(i));
            if (i != 3) {
                QImage picture(300, 200, QImage::Format_RGB32);
                picture.fill(QColor::fromHsv(i * 40, 200, 200));
                ASSERT_TRUE(picture.save(dir.filePath(name + QStringLiteral(".jpg")), "JPEG"));
            }
        }
        const QJsonObject json{{QStringLiteral("onBoardingImages"), names},
                               {QStringLiteral("onBoardingKeywords"), prompts},
                               {QStringLiteral("inspires"), ideas}};
        catalogue = std::make_unique<Catalogue>(QJsonDocument(json).toJson(), dir.path());
    }

    std::unique_ptr<Catalogue> catalogue;
    ThumbnailCache thumbnails;
    NotificationCenter center;
    ModelManager manager{nullptr, &center};
};
} // namespace

TEST_F(OnboardingPages, TheCarouselShowsTheCentredSamplesPrompt)
{
    auto *carousel = new Carousel(catalogue->onboardingSamples(), thumbnails);
    Onboarding page(carousel, pasteboard);
    carousel->setViewSize({390, 300});
    carousel->setSpacing(14);
    ASSERT_EQ(carousel->rowCount(), 1000);

    // First display: item 497 (sample 0) is centred.
    const qreal start = carousel->initialOffset();
    carousel->scrolled(start);
    EXPECT_EQ(carousel->currentIndex(), 0);
    EXPECT_EQ(page.prompt(), QStringLiteral("prompt 0"));
    EXPECT_EQ(carousel->data(carousel->index(497), Carousel::EntryRole).toInt(), 0);
    EXPECT_DOUBLE_EQ(carousel->alphaAt(497, start), 1);

    // One cell to the right: sample 1.
    carousel->scrolled(start + 240);
    EXPECT_EQ(carousel->currentIndex(), 1);
    EXPECT_EQ(page.prompt(), QStringLiteral("prompt 1"));

    // Sample 5 has no prompt: the label keeps the last one.
    carousel->scrolled(start + 4 * 240);
    carousel->scrolled(start + 5 * 240);
    EXPECT_EQ(carousel->currentIndex(), 5);
    EXPECT_EQ(page.prompt(), QStringLiteral("prompt 4"));

    page.copy();
    EXPECT_EQ(pasteboard->text(), QStringLiteral("prompt 4"));
}

TEST_F(OnboardingPages, CellsArePicturesDecodedToFillTheCell)
{
    Carousel carousel(catalogue->onboardingSamples(), thumbnails);
    carousel.setViewSize({390, 75}); // cells 56.5 x 75
    carousel.setDevicePixelRatio(2);

    const QImage picture = carousel.data(carousel.index(498), Carousel::PictureRole).value<QImage>();
    // 300 x 200 scaled to cover 113 x 150 pixels: 225 x 150.
    EXPECT_EQ(picture.size(), QSize(225, 150));
    // Sample 3 has no picture: an empty cell.
    EXPECT_TRUE(carousel.data(carousel.index(500), Carousel::PictureRole).value<QImage>().isNull());
}

TEST_F(OnboardingPages, AnEmptySampleListShowsNothing)
{
    Carousel carousel({}, thumbnails);
    EXPECT_EQ(carousel.rowCount(), 0);
    EXPECT_EQ(carousel.entries(), 0);
}

TEST_F(OnboardingPages, ThePromptPageKeepsAtMost500Characters)
{
    Onboarding_2 page(manager, Navigator::shared(), *catalogue);
    QSignalSpy resets(&page, &Onboarding_2::textReset);
    const QString full(500, QLatin1Char('a'));

    page.textChanged(full);
    EXPECT_EQ(manager._model->prompt, full);
    page.textChanged(full + QLatin1Char('b'));
    EXPECT_EQ(manager._model->prompt, full);
    EXPECT_EQ(resets.size(), 1);
    EXPECT_EQ(page.text(), full);
}

TEST_F(OnboardingPages, TheHighlightRunsOnlyWhileTheKeyboardIsDownAndNothingIsWritten)
{
    Onboarding_2 page(manager, Navigator::shared(), *catalogue);
    EXPECT_TRUE(page.highlightEnabled());

    page.keyboardWillShow(300);
    EXPECT_FALSE(page.highlightEnabled());
    EXPECT_EQ(page.bottomInset(), 320);

    page.textChanged(QStringLiteral("a fox"));
    page.keyboardWillHide();
    EXPECT_FALSE(page.highlightEnabled());
    EXPECT_EQ(page.bottomInset(), 0);

    page.textChanged(QStringLiteral("   "));
    page.keyboardWillShow(300);
    page.keyboardWillHide();
    EXPECT_TRUE(page.highlightEnabled());
}

TEST_F(OnboardingPages, GenerateOpensTheResultScreenInTheOnboardingMode)
{
    Onboarding_2 page(manager, Navigator::shared(), *catalogue);
    QSignalSpy results(&Navigator::shared(), &Navigator::resultRequested);

    // Empty: the alert, nothing opens.
    EXPECT_FALSE(page.generate());
    ASSERT_NE(page.alerts()->top(), nullptr);
    EXPECT_EQ(page.alerts()->top()->title(), QStringLiteral("Prompt empty!"));
    EXPECT_EQ(page.alerts()->top()->message(), QStringLiteral("Please enter a prompt to create."));
    EXPECT_EQ(page.alerts()->top()->choiceTexts(), QStringList{QStringLiteral("Got it!")});
    EXPECT_EQ(results.size(), 0);

    // White space alone is no prompt either; words with spaces around them are.
    page.textChanged(QStringLiteral(" \t "));
    EXPECT_FALSE(page.generate());
    EXPECT_EQ(results.size(), 0);
    page.textChanged(QStringLiteral("  "));
    EXPECT_FALSE(page.generate());
    page.textChanged(QStringLiteral(" a "));
    EXPECT_TRUE(page.generate());
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results.first().at(0).value<Navigator::ResultMode>(), Navigator::Onboarding);
    const ProjectPtr project = manager._openProject;
    ASSERT_TRUE(project);
    ASSERT_EQ(project->re_generate.size(), 1);
    EXPECT_EQ(project->currentModel()->prompt, QStringLiteral(" a "));
    EXPECT_NE(project->currentModel()->id, manager._model->id); // a copy with an id of its own
}

TEST_F(OnboardingPages, RandomInspireWritesAnIdea)
{
    Onboarding_2 page(manager, Navigator::shared(), *catalogue);
    QSignalSpy focus(&page, &Onboarding_2::focusRequested);

    page.randomInspire();

    EXPECT_EQ(manager._model->prompt, QStringLiteral("a quiet harbour at dawn"));
    EXPECT_EQ(page.text(), manager._model->prompt);
    EXPECT_EQ(focus.size(), 1);
}
