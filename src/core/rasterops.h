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

// The outline of the band a brush of this width paints along points, with round caps and joins:
// exactly the band, so a mask filled from it erases what the brush painted and nothing more.
// Points closer than a quarter point to the previous one add nothing and are skipped. A single
// point gives a disc.
QPainterPath strokeOutline(const QPolygonF &points, double width);

// A close match of a Gaussian blur of the given radius (deviation radius / 2) over area of the
// image, made of three box blurs each way, in premultiplied ARGB (the image is converted to it).
// Pixels beyond area count as transparent, or as area's nearest edge pixel with clampEdges.
void softenArea(QImage &image, const QRect &area, double radius, bool clampEdges = false);
// How far softenArea spreads a pixel, in pixels.
int softReach(double radius);

// The factor that fits a picture of this size within 512 on its longer side:
// min(512 / h, 512 / w). An empty size has nothing to fit and gives 1.
double fitScale512(QSizeF size);

// The picture encoded as JPEG at full quality and decoded again. Absent when it cannot be
// encoded; an empty picture when the bytes cannot be decoded.
std::optional<QImage> jpegRoundTrip(const QImage &image);
