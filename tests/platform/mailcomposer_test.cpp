// The mail composer's "mailto:" drafts and the store-review stand-in, over a recording opener.
#include "mailcomposer.h"
#include "platformdoubles.h"
#include "storereview.h"

#include <QUrlQuery>
#include <gtest/gtest.h>

TEST(MailDraft, AnyTextSurvivesTheMailtoUrl)
{
    // The body mixes &, =, %, ?, #, a newline and non-ASCII text, which must all come back
    // unchanged after full decoding.
    const QString body = QStringLiteral("Hi & thanks =) 100% sure?\nSecond line: 🎨 über #tag");
    const MailDraft draft{QStringLiteral("support@dreamloom.invalid"),
                          QStringLiteral("Dreamloom Feedback"), body};

    const QUrl url = draft.mailtoUrl();

    ASSERT_TRUE(url.isValid());
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    // The recipient is the path of the mailto URL.
    EXPECT_EQ(url.path(), QStringLiteral("support@dreamloom.invalid"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("Dreamloom Feedback"));
    EXPECT_EQ(query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded), body);
    // Spaces are %20, never '+', which mail programs would show as a plus.
    EXPECT_FALSE(url.toEncoded().contains('+'));
}

TEST(MailDraft, WithoutBodyHasOnlyTheSubject)
{
    const QUrl url = MailDraft{QStringLiteral("a@b.invalid"), QStringLiteral("Dreamloom Feedback"), {}}
                         .mailtoUrl();
    // An empty body adds no body parameter, and the space in the subject is encoded as %20.
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              QStringLiteral("mailto:a@b.invalid?subject=Dreamloom%20Feedback"));
}

TEST(MailtoComposer, ComposesOnlyWhereAMailProgramIsSetUp)
{
    auto opener = std::make_shared<RecordingOpener>();
    MailtoComposer composer(opener);
    const MailDraft draft{QStringLiteral("a@b.invalid"), QStringLiteral("s"), QStringLiteral("b")};

    // The composer checks whether the opener handles "mailto"; until it does, canSendMail is false
    // and compose opens nothing.
    EXPECT_FALSE(composer.canSendMail());
    EXPECT_FALSE(composer.compose(draft));
    EXPECT_TRUE(opener->opened.isEmpty());

    opener->handled = {QStringLiteral("mailto")};
    EXPECT_TRUE(composer.canSendMail());
    EXPECT_TRUE(composer.compose(draft));
    // Compose opens exactly the draft's own mailto URL, once.
    EXPECT_EQ(opener->opened, QList<QUrl>{draft.mailtoUrl()});
}

TEST(DesktopUrlOpener, AsksForEachSchemeOnceAndOpensNothingUnhandled)
{
    QStringList asked;
    // The lookup returns a handler name for a scheme, or an empty string when none is set up;
    // `asked` records each lookup.
    DesktopUrlOpener opener([&](const QString &scheme) {
        asked.append(scheme);
        return scheme == QLatin1String("https") ? QStringLiteral("browser.desktop") : QString();
    });

    EXPECT_TRUE(opener.canOpen(QStringLiteral("https")));
    EXPECT_TRUE(opener.canOpen(QStringLiteral("HTTPS")));
    EXPECT_FALSE(opener.canOpen(QStringLiteral("mailto")));
    EXPECT_FALSE(opener.open(QUrl(QStringLiteral("mailto:a@b.invalid"))));
    // Only two lookups happened: "HTTPS" was answered from the lowercase "https" result, and open
    // reused the cached "mailto" refusal.
    EXPECT_EQ(asked, (QStringList{QStringLiteral("https"), QStringLiteral("mailto")}));
}

TEST(StorePageReview, RecordsEachRequestAndOpensTheStorePage)
{
    auto opener = std::make_shared<RecordingOpener>();
    opener->handled = {QStringLiteral("https")};
    const QUrl page(QStringLiteral("https://dreamloom.invalid/app"));
    StorePageReview review(page, opener);

    review.requestReview();
    review.requestReview();

    EXPECT_EQ(review.requests(), 2);
    // Each request is counted and opens the page again; nothing is deduplicated.
    EXPECT_EQ(opener->opened, (QList<QUrl>{page, page}));
}
