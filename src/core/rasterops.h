#pragma once

#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QSizeF>
#include <optional>

// The edit screen's raster operations: pure functions of their inputs.

// The two-colour mask of a brush stroke: an image of the image area's size (one pixel per point,
// fractional sides rounded up) that is pure black inside the outline (non-zero winding) and
// pure white elsewhere. An empty outline gives an all-white mask.
QImage renderStrokeMask(const QPainterPath &outline, QSizeF areaSize);

// The outline of a brush stroke through points at the given width, with round caps and joins.
// The stroke is simplified first, which bounds the cost of filling it: points closer than a
// tolerance (width / 8, doubled up to width while more than 400 points remain) to the last kept
// point are dropped, and the band is widened by twice the tolerance, so it still covers every
// pixel the unsimplified stroke painted. A scribble that stays above 400 points gives the region
// it spans (its convex hull widened by the brush). A single point gives a disc.
QPainterPath strokeOutline(const QPolygonF &points, double width);

// The factor that fits a picture of this size within 512 on its longer side:
// min(512 / h, 512 / w). An empty size has nothing to fit and gives 1.
double fitScale512(QSizeF size);

// The picture encoded as JPEG at full quality and decoded again. Absent when it cannot be
// encoded; an empty picture when the bytes cannot be decoded.
std::optional<QImage> jpegRoundTrip(const QImage &image);
