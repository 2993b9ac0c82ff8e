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
// Points closer than width / 8 to the last kept point are dropped first, which bounds the cost of
// scribbles; the band is widened by twice that tolerance, so it still covers every point the
// unsimplified stroke painted. A single point gives a disc.
QPainterPath strokeOutline(const QPolygonF &points, double width);

// The factor that fits a picture of this size within 512 on its longer side:
// min(512 / h, 512 / w). An empty size has nothing to fit and gives 1.
double fitScale512(QSizeF size);

// The picture encoded as JPEG at full quality and decoded again. Absent when it cannot be
// encoded; an empty picture when the bytes cannot be decoded.
std::optional<QImage> jpegRoundTrip(const QImage &image);
