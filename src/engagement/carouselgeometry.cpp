/*
 * Cell i's centre lies at i times the pitch (cell width plus spacing) plus half a cell, and the
 * view's centre at offset plus half the strip width; every method here solves that one relation.
 */
#include "carouselgeometry.h"

#include <algorithm>
#include <cmath>

int CarouselGeometry::initialItem(int entries)
{
    // With 3 entries, round(166.67) is 167, giving item 501, a multiple of 3, so entry 0.
    return entries * int(std::round(500.0 / entries));
}

double CarouselGeometry::centringOffset(int item) const
{
    return item * (cellWidth() + spacing) + cellWidth() / 2 - width / 2;
}

double CarouselGeometry::distance(int item, double offset) const
{
    const double centre = item * (cellWidth() + spacing) + cellWidth() / 2;
    return std::abs(centre - width / 2 - offset);
}

double CarouselGeometry::alpha(double distance) const
{
    const double w = cellWidth();
    // Distance 0 gives 1; 0.7 cell widths or more stays at 0.3; zero width gives full opacity.
    return w > 0 ? 1 - std::min(distance / w, 0.7) : 1;
}

std::optional<int> CarouselGeometry::centredItem(double offset) const
{
    const double pitch = cellWidth() + spacing;
    if (pitch <= 0)
        return std::nullopt;
    const int nearest = int(std::round((offset + width / 2 - cellWidth() / 2) / pitch));
    if (nearest < 0 || nearest >= itemCount || distance(nearest, offset) >= cellWidth() / 2)
        return std::nullopt;
    return nearest;
}

double CarouselGeometry::snapTarget(double targetOffset) const
{
    const double w = cellWidth();
    const double pitch = w + spacing;
    if (pitch <= 0)
        return targetOffset;
    const double m = std::round((targetOffset + width / 2 - w / 2 + spacing / 2) / pitch);
    return m * pitch + w / 2 - width / 2;
}

double CarouselGeometry::projectedOffset(double offset, double velocity)
{
    // 1000 points per second is 1 point per millisecond; the speeds left after each millisecond
    // add up to 0.99 / 0.01 = 99 more points.
    return offset + velocity / 1000 * decelerationRate / (1 - decelerationRate);
}
