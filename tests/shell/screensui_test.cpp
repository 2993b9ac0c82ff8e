// The screens that hang off the home screen, each reached through the controls a user taps, in
// a window of a phone's size: the discover tab, the settings sheet with its FAQ page and its
// feedback form, and the prompt guides from the advanced screen.
#include "defaults.h"
#include "deploymentsettings.h"
#include "mailcomposer.h"
#include "platformdoubles.h"
#include "quickui.h"
#include "returninguser.h"
#include "ux.h"

#include <gtest/gtest.h>

namespace {
class ScreensUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        startAsReturningUser();
        Defaults::install(); // the shipped catalogue's samples, as at start-up
        MailComposer::setStandard(std::make_shared<FakeMailComposer>()); // no mail program
        DeploymentSettings addresses;
        addresses.supportMail = QStringLiteral("support@example.com");
        addresses.storePage = QStringLiteral("https://example.com/dreamloom");
        addresses.socialPage = QStringLiteral("https://example.com/dreamloom-social");
        UX::configure(addresses);
        window = activeAppWindow(engine);
        ASSERT_TRUE(window);
        window->resize(390, 844);
    }
    // Taps the visible item of that name under within once it has finished moving in.
    bool tapIn(QQuickItem *within, const char *name)
    {
        QQuickItem *item = nullptr;
        if (!waitUntil([&] { return (item = findItem(within, QLatin1String(name))) && fullyShown(item); }))
            return false;
        if (!waitForStill(window)) // the sheets slide in for half a second
            return false;
        tap(window, item);
        return true;
    }
    bool tapOnScreen(const char *name) { return tapIn(window->contentItem(), name); }
    bool gone(const char *name) { return waitUntil([&] { return find(window, name) == nullptr; }); }

    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};

// Whether every FAQ row shows its whole question (and, open, its whole answer).
bool rowsShowTheirText(QQuickItem *page, int rows, bool open)
{
    for (int i = 0; i < rows; ++i) {
        QQuickItem *row = findItem(page, QLatin1String(QByteArray("faqRow") + QByteArray::number(i)));
        if (!row)
            return false;
        const QList<QQuickItem *> column = row->childItems().first()->childItems();
        QQuickItem *last = open ? column.last() : column.first(); // the answer, or the header
        if (last->mapToItem(row, QPointF(0, last->height())).y() > row->height() + 0.5)
            return false;
    }
    return true;
}
} // namespace

TEST_F(ScreensUi, TheDiscoverTabShowsTheSamples)
{
    ASSERT_TRUE(tapOnScreen("discoverTab"));
    QQuickItem *discover = shownItem(window, "discoverPage");
    ASSERT_TRUE(discover);
    EXPECT_TRUE(waitUntil([&] { return findItem(discover, QLatin1String("cell0")) != nullptr; }));
}

TEST_F(ScreensUi, TheSettingsSheetsFaqShowsWholeQuestionsAndAnswers)
{
    ASSERT_TRUE(tapOnScreen("settingsButton"));
    QQuickItem *sheet = shownItem(window, "settingsSheet");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(tapIn(sheet, "faqEntry"));
    QQuickItem *faq = shownItem(window, "faqPage");
    ASSERT_TRUE(faq);
    int rows = 0;
    while (findItem(faq, QLatin1String(QByteArray("faqRow") + QByteArray::number(rows))))
        ++rows;
    ASSERT_GE(rows, 5);
    EXPECT_TRUE(waitUntil([&] { return rowsShowTheirText(faq, rows, false); }));
    constexpr int opened = 3; // from the third up: an opened row moves only those below
    for (int i = opened - 1; i >= 0; --i)
        ASSERT_TRUE(tapIn(faq, QByteArray("faqHeader" + QByteArray::number(i)).constData()));
    EXPECT_TRUE(waitUntil([&] { return rowsShowTheirText(faq, opened, true); }));
}

TEST_F(ScreensUi, TheSettingsSheetsFeedbackEntryOpensTheForm)
{
    ASSERT_TRUE(tapOnScreen("settingsButton"));
    QQuickItem *sheet = shownItem(window, "settingsSheet");
    ASSERT_TRUE(sheet);
    ASSERT_TRUE(tapIn(sheet, "feedbackEntry")); // no mail program: the "Write a Feedback" form
    ASSERT_TRUE(shownItem(window, "feedbackAlert"));
}

TEST_F(ScreensUi, TheAdvancedScreensGuidesButtonOpensTheGuides)
{
    ASSERT_TRUE(tapOnScreen("advancedButton"));
    ASSERT_TRUE(shownItem(window, "advancedPage"));
    ASSERT_TRUE(waitUntil([&] { return !find(window, "navigation")->property("busy").toBool(); }));
    ASSERT_TRUE(tapOnScreen("guidesButton"));
    QQuickItem *guides = shownItem(window, "guidesPage");
    ASSERT_TRUE(guides);
    EXPECT_TRUE(findItem(guides, QLatin1String("faqRow0")));
    ASSERT_TRUE(tapIn(guides, "sheetDone"));
    ASSERT_TRUE(gone("guidesPage"));
    EXPECT_EQ(currentPage(window)->objectName(), QStringLiteral("advancedPage"));
}
