// The rating check and the feedback paths.
#include "engagementfixture.h"
#include "deploymentsettings.h"
#include "feedbackform.h"

using UXTest = EngagementFixture;

// checkRating keeps returning true and recording one rating request for each call, and nothing
// spaces the calls out: two calls in a row both present. The first argument recorded is the
// presenter that was passed in.
TEST_F(UXTest, RatingCheckPresentsTheCardUntilRated)
{
    QObject presenter;
    EXPECT_TRUE(ux.checkRating(&presenter));
    EXPECT_TRUE(ux.checkRating(&presenter)); // no counter, no interval
    ASSERT_EQ(ratings.size(), 2);
    EXPECT_EQ(ratings.at(0).at(0).value<QObject *>(), &presenter);

    // Once the didRate preference is set, checkRating returns false and records nothing, so the
    // count stays at 2.
    preferences->setValue(PreferenceKeys::didRate, true);
    EXPECT_FALSE(ux.checkRating(&presenter));
    EXPECT_EQ(ratings.size(), 2);
}

TEST_F(UXTest, FeedbackWithAMailProgramComposesToSupport)
{
    // When a mail program is available, sendFeedback composes one draft to the support address
    // with a fixed subject, and the in-app feedback alert is not raised.
    mail->available = true;

    ux.sendFeedback();

    ASSERT_EQ(mail->drafts.size(), 1);
    EXPECT_EQ(mail->drafts.first().recipient, QStringLiteral("support@example.com"));
    EXPECT_EQ(mail->drafts.first().subject, QStringLiteral("Dreamloom Feedback"));
    EXPECT_EQ(feedbacks.size(), 0);
}

TEST_F(UXTest, FeedbackWithoutMailAsksForTheTextAndSaysTruthfullyWhereItWent)
{
    // GIVEN no mail program
    ux.sendFeedback();
    // Without mail, sendFeedback raises an alert instead of composing a draft.
    EXPECT_EQ(feedbacks.size(), 1); // the "Write a Feedback" alert

    // WHEN the user sends a text
    FeedbackForm form(ux);
    EXPECT_EQ(form.title(), QStringLiteral("Write a Feedback"));
    // Without mail, sending copies the text and the support address to the pasteboard, and the
    // message points there rather than claiming the text arrived.
    form.send(QStringLiteral("The random button is great"));

    // THEN nothing claims it was received: the text and the address are on the clipboard
    EXPECT_TRUE(form.sent());
    EXPECT_FALSE(form.message().contains(QStringLiteral("received")));
    EXPECT_TRUE(form.message().contains(QStringLiteral("clipboard")));
    EXPECT_TRUE(form.message().contains(QStringLiteral("support@example.com")));
    // value_or(QString()) turns an empty pasteboard into failed `contains` checks rather than an
    // error.
    const QString copied = pasteboard->text().value_or(QString());
    EXPECT_TRUE(copied.contains(QStringLiteral("The random button is great")));
    EXPECT_TRUE(copied.contains(QStringLiteral("support@example.com")));
    EXPECT_TRUE(mail->drafts.isEmpty());
}

TEST_F(UXTest, FeedbackTextGoesIntoTheMailWhereOneCanBeComposed)
{
    mail->available = true;
    FeedbackForm form(ux);

    // With mail, the form's text becomes the draft body exactly as typed, the title changes to
    // "Thank you!" and the pasteboard is left untouched.
    form.send(QStringLiteral("More themes, please"));

    ASSERT_EQ(mail->drafts.size(), 1);
    EXPECT_EQ(mail->drafts.first().body, QStringLiteral("More themes, please"));
    EXPECT_EQ(form.title(), QStringLiteral("Thank you!"));
    EXPECT_FALSE(pasteboard->text().has_value());
}

TEST_F(UXTest, AnEmptyFeedbackSendsNothing)
{
    mail->available = true;
    FeedbackForm form(ux);

    // Text made only of spaces counts as empty: no draft is made, nothing is copied and the form
    // reports the empty message.
    form.send(QStringLiteral("   "));

    EXPECT_TRUE(mail->drafts.isEmpty());
    EXPECT_FALSE(pasteboard->text().has_value());
    EXPECT_EQ(form.message(), QStringLiteral("The message was empty."));
}

TEST_F(UXTest, FollowOpensTheSocialPageWhereABrowserIsSetUp)
{
    // follow returns false until the opener handles the "https" scheme; after that it opens the
    // social page exactly once.
    EXPECT_FALSE(ux.follow());
    opener->handled = {QStringLiteral("https")};
    EXPECT_TRUE(ux.follow());
    EXPECT_EQ(opener->opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/dreamloom-social"))});
}

TEST_F(UXTest, OnlyAddressesThatCanResolveAreOffered)
{
    const struct {
        const char *address;
        bool reachable;
    } cases[] = {
        {"https://example.com/dreamloom", true},
        {"support@example.com", true},
        {"https://dreamloom.invalid/app", false},
        {"support@dreamloom.invalid", false},
        {"https://dreamloom.INVALID./app", false},
        {"mail@invalid", false},
        {"", false},
    };
    // Each case starts from the fixture's dependencies and changes only the address under test.
    for (const auto &c : cases) {
        UX::Dependencies d = dependencies();
        const QString address = QString::fromLatin1(c.address);
        // An '@' decides the kind. A mail address goes to supportMail and is checked with
        // canSendFeedback; anything else sets both the store and the social page and must pass
        // canShare and canFollow together. The empty string has no '@', so it takes the page path.
        // In the table, an ".invalid" host in any letter case, with or without a trailing dot, and
        // a bare "invalid" host are all rejected.
        const bool isMail = address.contains(u'@');
        if (isMail) {
            d.supportMail = address;
        } else {
            d.storePage = QUrl(address);
            d.socialPage = QUrl(address);
        }
        const UX offered(d);
        EXPECT_EQ(isMail ? offered.canSendFeedback() : offered.canShare() && offered.canFollow(),
                  c.reachable)
            << c.address;
    }
}

TEST_F(UXTest, TheEmbeddedDefaultOffersNoEntryThatCannotWork)
{
    // With the fixture's dependencies, all four entries are offered.
    EXPECT_TRUE(ux.canShare() && ux.canFollow() && ux.canSendFeedback() && ux.canRate());

    UX::Dependencies embedded = dependencies();
    // The addresses from the local settings that generateLocal builds from an empty string make
    // all four entries, rating included, unavailable.
    const DeploymentSettings local = DeploymentSettings::generateLocal(QString());
    embedded.supportMail = local.supportMail;
    embedded.storePage = QUrl(local.storePage);
    embedded.socialPage = QUrl(local.socialPage);
    const UX placeholder(embedded);
    EXPECT_FALSE(placeholder.canShare());
    EXPECT_FALSE(placeholder.canFollow());
    EXPECT_FALSE(placeholder.canSendFeedback());
    EXPECT_FALSE(placeholder.canRate());

    // Going back to the fixture's values first means only the review dependency differs from the
    // case where everything is offered.
    embedded = dependencies();
    embedded.review = nullptr; // a store page, but nothing to ask for a review
    EXPECT_FALSE(UX(embedded).canRate());
}
