// The rating card's pages and which buttons end it.
#include "engagementfixture.h"
#include "eventloop.h"
#include "ratingviewcontroller.h"

// Each test gets a new card on the fixture's preferences and UX, and a spy on closeRequested,
// whose first argument says whether the close is animated.
class RatingTest : public EngagementFixture {
protected:
    // The card once it stands (fully shown) on the page.
    bool showsPage(int page)
    {
        // Both conditions are needed because a page change first hides the card and then shows it
        // again, two cardShownChanged emissions in all, so the new page number can already be read
        // while the card is still out.
        return waitUntil([&] { return rating.cardShown() && rating.page() == page; });
    }

    RatingViewController rating{preferences, ux};
    QSignalSpy closes{&rating, &RatingViewController::closeRequested};
};

TEST_F(RatingTest, PagesTheirTextsAndTheWayThroughThem)
{
    // Before appear() there is no page at all.
    EXPECT_EQ(rating.page(), -1);
    rating.appear();
    ASSERT_TRUE(showsPage(0));
    EXPECT_EQ(rating.question(), QStringLiteral("Please rate your experience"));
    EXPECT_EQ(rating.subtitle(), QStringLiteral("Thank you!"));
    rating.appear(); // only the first appearance shows page 0
    EXPECT_TRUE(rating.cardShown());

    // The card goes out, then comes in with the next page.
    QSignalSpy shown(&rating, &RatingViewController::cardShownChanged);
    rating.sadTouched();
    EXPECT_FALSE(rating.cardShown());
    ASSERT_TRUE(showsPage(1));
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(rating.question(), QStringLiteral("Is there any problem?"));
    EXPECT_EQ(rating.subtitle(), QStringLiteral("We value your feedback."));

    RatingViewController happy{preferences, ux};
    happy.appear();
    happy.happyTouched();
    ASSERT_TRUE(waitUntil([&] { return happy.cardShown() && happy.page() == 2; }));
    EXPECT_EQ(happy.question(), QStringLiteral("Thanks!"));
    EXPECT_EQ(happy.subtitle(), QStringLiteral("Please rate this app."));
}

// Answering sad, then normal, then happy leaves the card on page 2 with didRate still unset and no
// close; only the final dismiss sets the flag and asks for an animated close.
TEST_F(RatingTest, OnlyTheFinalButtonsSetDidRate)
{
    rating.appear();
    rating.sadTouched();
    rating.normalTouched();
    rating.happyTouched();
    ASSERT_TRUE(showsPage(2));
    EXPECT_FALSE(flag(PreferenceKeys::didRate));
    EXPECT_EQ(closes.size(), 0);

    rating.dismissTouched();
    EXPECT_TRUE(flag(PreferenceKeys::didRate));
    ASSERT_EQ(closes.size(), 1);
    EXPECT_TRUE(closes.first().at(0).toBool()); // animated
}

TEST_F(RatingTest, RateAsksTheStoreForAReview)
{
    rating.appear();
    rating.happyTouched();
    rating.rateTouched();

    EXPECT_TRUE(flag(PreferenceKeys::didRate));
    EXPECT_EQ(closes.size(), 1);
    EXPECT_EQ(review->requests, 1);
}

// With no presenter set, emailTouched leaves everything as it was: no flag, no close and no
// feedback request. The next test shows the same press once a presenter is set.
TEST_F(RatingTest, EmailWithoutAPresentingScreenDoesNothing)
{
    rating.appear();
    rating.sadTouched();

    rating.emailTouched();

    EXPECT_FALSE(flag(PreferenceKeys::didRate));
    EXPECT_EQ(closes.size(), 0);
    EXPECT_EQ(feedbacks.size(), 0);
}

TEST_F(RatingTest, EmailLeavesAtOnceAndOpensTheFeedback)
{
    QObject presenter;
    rating.setPresenter(&presenter);
    rating.appear();
    rating.sadTouched();

    rating.emailTouched();

    EXPECT_TRUE(flag(PreferenceKeys::didRate));
    ASSERT_EQ(closes.size(), 1);
    EXPECT_FALSE(closes.first().at(0).toBool()); // without animation
    EXPECT_EQ(feedbacks.size(), 1);              // no mail program here: the feedback alert
}

TEST_F(RatingTest, WithoutRealAddressesTheCardSaysWhatItCannotDo)
{
    // A copy of the fixture's dependencies with only the mail address and the store page replaced,
    // so any difference in behaviour comes from those two values.
    UX::Dependencies embedded = dependencies();
    embedded.supportMail = QStringLiteral("support@dreamloom.invalid");
    embedded.storePage = QUrl(QStringLiteral("https://dreamloom.invalid/app"));
    UX placeholder(embedded);
    QObject presenter;
    const struct {
        void (RatingViewController::*answer)();
        void (RatingViewController::*action)();
        int page;
    } pages[] = {{&RatingViewController::sadTouched, &RatingViewController::emailTouched, 1},
                 {&RatingViewController::happyTouched, &RatingViewController::rateTouched, 2}};
    // A new card for each case: a sad answer leads to page 1 with its email action, a happy answer
    // to page 2 with its rate action.
    for (const auto &p : pages) {
        RatingViewController card{preferences, placeholder};
        card.setPresenter(&presenter);
        QSignalSpy cardCloses(&card, &RatingViewController::closeRequested);
        card.appear();
        EXPECT_TRUE(card.actionOffered()) << "page 0 asks only how it was";
        (card.*p.answer)();
        ASSERT_TRUE(waitUntil([&] { return card.cardShown() && card.page() == p.page; }));

        EXPECT_FALSE(card.actionOffered());
        EXPECT_FALSE(card.note().isEmpty());
        (card.*p.action)(); // a stray press (the button is not shown) does nothing
        EXPECT_EQ(cardCloses.size(), 0);
        EXPECT_FALSE(flag(PreferenceKeys::didRate));
    }
    // Across both cases no review is requested and no feedback opens. The fixture's own card never
    // appeared, so its note stays empty.
    EXPECT_EQ(review->requests, 0);
    EXPECT_EQ(feedbacks.size(), 0);
    EXPECT_TRUE(rating.note().isEmpty());
}
