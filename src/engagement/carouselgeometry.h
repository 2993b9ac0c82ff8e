#pragma once

#include <cmath>
#include <optional>

// The arithmetic of the onboarding carousel: 1000 cells in one row, cell i showing entry
// i mod n; cells 226:300 as wide as the strip is high (in whole points), a gap between them;
// the strip starts near its middle on entry 0 and always comes to rest with one cell centred.
// Offsets are the strip's content offsets, in points.
struct CarouselGeometry {
    static constexpr int itemCount = 1000;
    // The fast deceleration of a fling: the speed left after each millisecond.
    static constexpr double decelerationRate = 0.99;

    double height = 0;  // H, the strip's height
    double width = 0;   // W, the strip's width
    double spacing = 0; // s, the gap between cells

    // Whole points: the list view places cells far from the ones it has laid out by their
    // average width rounded to a whole point, so a fractional width would put the middle cell
    // up to 250 points away from where this arithmetic has it.
    double cellWidth() const { return std::round(height * 226 / 300); }
    // The entry cell item shows (entries must be at least 1).
    static int entryOf(int item, int entries) { return item % entries; }
    // The cell centred first: entries x round(500 / entries), which shows entry 0.
    static int initialItem(int entries);
    // The offset at which item's cell is centred.
    double centringOffset(int item) const;
    // How far item's centre is from the strip's centre at offset.
    double distance(int item, double offset) const;
    // A cell's opacity at that distance from the centre: fades to 0.3 over one cell width.
    double alpha(double distance) const;
    // The cell centred at offset (less than half a cell width away), if any.
    std::optional<int> centredItem(double offset) const;
    // Where a drag that would end at targetOffset comes to rest instead: with a cell centred,
    // the nearest one (halves go to the right).
    double snapTarget(double targetOffset) const;
    // Where a fling from offset at velocity (points per second) would end by itself.
    static double projectedOffset(double offset, double velocity);
};
