// The carousel's centring, fading, snapping and wrapping arithmetic.
#include "carouselgeometry.h"

#include <gtest/gtest.h>

namespace {
// A strip 300 high (cells 226 wide), 390 wide, 14 between cells: a cell every 240 points.
CarouselGeometry strip()
{
    return {300, 390, 14};
}
} // namespace

TEST(CarouselGeometry, StartsNearTheMiddleOnEntryZero)
{
    struct Case {
        int entries;
        int item;
    };
    for (const Case c : {Case{7, 497}, Case{1, 500}, Case{3, 501}, Case{6, 498}, Case{8, 504},
                         Case{4, 500}}) {
        SCOPED_TRACE(c.entries);
        EXPECT_EQ(CarouselGeometry::initialItem(c.entries), c.item);
        EXPECT_EQ(CarouselGeometry::entryOf(c.item, c.entries), 0);
    }
}

TEST(CarouselGeometry, WrapsEveryEntries)
{
    struct Case {
        int item, entries, entry;
    };
    for (const Case c : {Case{498, 7, 1}, Case{496, 7, 6}, Case{0, 7, 0}, Case{999, 7, 5},
                         Case{503, 7, 6}, Case{504, 7, 0}}) {
        SCOPED_TRACE(c.item);
        EXPECT_EQ(CarouselGeometry::entryOf(c.item, c.entries), c.entry);
    }
}

TEST(CarouselGeometry, CentresAndFades)
{
    const CarouselGeometry g = strip();
    ASSERT_DOUBLE_EQ(g.cellWidth(), 226);
    const double at497 = g.centringOffset(497);
    EXPECT_DOUBLE_EQ(at497, 497 * 240 + 113 - 195);
    EXPECT_EQ(g.centredItem(at497), 497);
    EXPECT_EQ(g.centredItem(at497 + 240), 498); // one cell to the right

    struct Case {
        double shift; // of the offset from centring item 497
        std::optional<int> centred;
        double alpha497;
    };
    for (const Case c : {Case{0, 497, 1}, Case{112.9, 497, 1 - 112.9 / 226},
                         Case{113, std::nullopt, 0.5}, // half a cell away: nobody is centred
                         Case{-113, std::nullopt, 0.5}, Case{158.2, 498, 0.3},
                         Case{400, 499, 0.3}}) {
        SCOPED_TRACE(c.shift);
        EXPECT_EQ(g.centredItem(at497 + c.shift), c.centred);
        EXPECT_NEAR(g.alpha(g.distance(497, at497 + c.shift)), c.alpha497, 1e-9);
    }
}

TEST(CarouselGeometry, CellsAreWholePointsWide)
{
    // A tablet's strip: 345.6 high would make cells 260.35 wide.
    const CarouselGeometry g{345.6, 1024, 14};
    EXPECT_DOUBLE_EQ(g.cellWidth(), 260);
    EXPECT_DOUBLE_EQ(g.centringOffset(500), 500 * 274 + 130 - 512);
}

TEST(CarouselGeometry, ComesToRestWithACellCentred)
{
    const CarouselGeometry g = strip();
    const double at497 = g.centringOffset(497);
    struct Case {
        double target; // where the drag would end, from centring item 497
        int restsOn;
    };
    // The rule rounds (x + W/2 - w/2 + s/2) / (w + s), halves away from zero: the turning
    // points lie 113 points right and 127 points left of a centring.
    for (const Case c : {Case{0, 497}, Case{50, 497}, Case{112.9, 497}, Case{113, 498},
                         Case{-126.9, 497}, Case{-127, 497}, Case{-127.1, 496}, Case{700, 500}}) {
        SCOPED_TRACE(c.target);
        EXPECT_NEAR(g.snapTarget(at497 + c.target), g.centringOffset(c.restsOn), 1e-9);
    }
}

TEST(CarouselGeometry, AFlingCarriesWithTheFastDeceleration)
{
    EXPECT_DOUBLE_EQ(CarouselGeometry::projectedOffset(1000, 0), 1000);
    EXPECT_NEAR(CarouselGeometry::projectedOffset(1000, 2000), 1000 + 198, 1e-9);
    EXPECT_NEAR(CarouselGeometry::projectedOffset(1000, -1000), 1000 - 99, 1e-9);
}
