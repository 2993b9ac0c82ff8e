// The bottom sheet's gestures and the FAQ accordion.
#include "eventloop.h"
#include "notificationcenter.h"
#include "settingsfaqs.h"
#include "settingspoppage.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
// One sheet on its own notification center, with a spy on closed. appear() calls willAppear,
// checks that the sheet starts at hiddenOffset, and then calls didAppear.
class SheetTest : public ::testing::Test {
protected:
    // A sheet that has appeared (on a phone unless told).
    void appear(bool tablet = false)
    {
        sheet.willAppear();
        EXPECT_EQ(sheet.offset(), SettingsPopPage::hiddenOffset);
        sheet.didAppear(tablet);
    }
    // Waits instead of reading the count at once, because the offset reaches closingOffset
    // straight away but closed is counted only later.
    bool closesSoon() { return waitUntil([&] { return closed.size() == 1; }); }

    NotificationCenter center;
    SettingsPopPage sheet{center};
    QSignalSpy closed{&sheet, &SettingsPopPage::closed};
};
} // namespace

// At rest a phone sheet sits at offset 0 and a tablet sheet at 100.
TEST_F(SheetTest, SlidesInHigherOnATablet)
{
    appear();
    EXPECT_EQ(sheet.offset(), 0);
    EXPECT_TRUE(sheet.backgroundShown());

    SettingsPopPage tablet{center};
    tablet.willAppear();
    tablet.didAppear(true);
    EXPECT_EQ(tablet.offset(), 100);
}

TEST_F(SheetTest, ATapInsideKeepsItAndATapOutsideClosesIt)
{
    appear();
    const QSizeF body(390, 430);
    // With a 390 x 430 body, a tap 10 below the sheet's top is inside it and leaves the offset at
    // 0. A tap 30 above the top is outside and starts the close.
    sheet.tapOut({200, 10}, body);
    EXPECT_EQ(sheet.offset(), 0);

    sheet.tapOut({200, -30}, body);
    EXPECT_EQ(sheet.offset(), SettingsPopPage::closingOffset);
    EXPECT_FALSE(sheet.backgroundShown());
    EXPECT_TRUE(closesSoon());
}

// During a drag the offset follows the translation with its sign flipped. Going by the cases, a
// drag closes the sheet between 240 and 260, and a downward flick closes it between 4900 and 5100
// even after a 100 drag. An upward flick of -2000 springs the sheet back even after a 300 drag.
// Each case builds its own center and sheet, so the notification and close counts start at zero.
TEST_F(SheetTest, DraggedOrFlickedFarEnoughDownItCloses)
{
    struct Case {
        qreal translation;
        qreal velocity;
        bool closes;
    };
    for (const Case c : {Case{260, 0, true}, Case{240, 0, false}, Case{100, 5100, true},
                         Case{100, 4900, false}, Case{300, -2000, false}}) {
        SCOPED_TRACE(c.translation);
        NotificationCenter center;
        int pans = 0;
        QObject observer;
        center.addObserver(QStringLiteral("discover.pop.pan"), &observer,
                           [&](const Notification &) { ++pans; });
        SettingsPopPage sheet{center};
        QSignalSpy closed(&sheet, &SettingsPopPage::closed);
        sheet.willAppear();
        sheet.didAppear(false);

        sheet.panBegan();
        EXPECT_TRUE(sheet.tracking());
        sheet.panChanged(c.translation);
        EXPECT_EQ(sheet.offset(), -c.translation);
        sheet.panEnded(c.velocity);

        EXPECT_FALSE(sheet.tracking());
        // One "discover.pop.pan" notification for each of the three pan calls.
        EXPECT_EQ(pans, 3);
        if (c.closes) {
            EXPECT_EQ(sheet.offset(), SettingsPopPage::closingOffset);
            EXPECT_TRUE(waitUntil([&] { return closed.size() == 1; }));
        } else {
            EXPECT_EQ(sheet.offset(), 0); // springs back
            EXPECT_EQ(closed.size(), 0);
        }
    }
}

TEST_F(SheetTest, DoneClosesOnce)
{
    appear();
    sheet.done();
    sheet.done();
    EXPECT_TRUE(closesSoon());
    // A second done() emits no second closed, even after 700 ms.
    EXPECT_FALSE(waitUntil([&] { return closed.size() > 1; }, 700));
}

TEST(SettingsFAQs, HeadersOpenAndCloseTheirRows)
{
    SettingsFAQs faqs({{QStringLiteral("Q1"), QStringLiteral("A1")},
                       {QStringLiteral("Q2"), QStringLiteral("A2")}});
    const auto height = [&](int row) {
        return faqs.data(faqs.index(row), SettingsFAQs::RowHeightRole).toReal();
    };
    const auto icon = [&](int row) {
        return faqs.data(faqs.index(row), SettingsFAQs::IconRole).toString();
    };
    ASSERT_EQ(faqs.rowCount(), 2);
    // Rows start closed: 42 high with the "Show" icon. toggle(row, measured) opens a row to the
    // measured height, toggling it again returns it to 42, and other rows keep their height.
    EXPECT_EQ(height(0), 42);
    EXPECT_EQ(icon(0), QStringLiteral("Show"));

    faqs.toggle(0, 130);
    EXPECT_EQ(height(0), 130);
    EXPECT_EQ(icon(0), QStringLiteral("Hide"));
    EXPECT_EQ(height(1), 42);

    faqs.toggle(0, 130);
    EXPECT_EQ(height(0), 42);
    EXPECT_EQ(icon(0), QStringLiteral("Show"));

    // A row whose measured height stays short still reads as closed.
    faqs.toggle(1, 55);
    // The icon follows the height: a row measured at 55 still shows "Show", while one at 130
    // showed "Hide".
    EXPECT_EQ(icon(1), QStringLiteral("Show"));

    // An empty list gives no rows.
    EXPECT_EQ(SettingsFAQs(QList<QuestionAnswer>{}).rowCount(), 0);
}
