/*
 * Turns a brush path into a black-on-white mask and softens areas of a picture. strokeOutline
 * thins the input points and widens them into an outline with round caps and joins, which
 * renderStrokeMask fills without antialiasing. softenArea runs three pairs of row and column box
 * passes over premultiplied pixels, together close to a Gaussian blur; softReach says how far that
 * blur spreads.
 */
#include "rasterops.h"

#include "imageresize.h"
#include "jpeg.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>
#include <vector>

QImage renderStrokeMask(const QPainterPath &outline, QSizeF areaSize)
{
    QImage mask(pixelSize(areaSize), QImage::Format_RGB32);
    mask.fill(Qt::white);
    if (outline.isEmpty())
        return mask;
    QPainterPath filled = outline;
    // Winding fill keeps regions where the outline overlaps itself filled instead of leaving
    // holes.
    filled.setFillRule(Qt::WindingFill);
    QPainter painter(&mask);
    // No antialiasing: every pixel is either black or white.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(filled, Qt::black);
    return mask;
}

namespace {
// Points closer than this to the last kept point are dropped: the band they paint lies within
// this distance of the kept band, well inside one pixel.
constexpr double dropDistance = 0.25;

QPolygonF withoutNearPoints(const QPolygonF &points)
{
    QPolygonF kept{points.first()};
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF delta = points[i] - kept.last();
        // Squared lengths are compared to avoid a square root: 0.0625 is 0.25 squared.
        if (QPointF::dotProduct(delta, delta) > dropDistance * dropDistance)
            kept.append(points[i]);
    }
    return kept;
}
} // namespace

QPainterPath strokeOutline(const QPolygonF &points, double width)
{
    if (points.isEmpty() || width <= 0)
        return {};
    const QPolygonF kept = withoutNearPoints(points);
    // A single kept point has no segment to stroke, so it becomes a round dot of the brush width.
    if (kept.size() == 1) {
        QPainterPath dot;
        dot.addEllipse(kept.first(), width / 2, width / 2);
        return dot;
    }
    QPainterPath centre(kept.first());
    for (qsizetype i = 1; i < kept.size(); ++i)
        centre.lineTo(kept[i]);
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setMiterLimit(0);
    return stroker.createStroke(centre);
}

double fitScale512(QSizeF size)
{
    if (size.isEmpty())
        return 1;
    // Example: 1024x768 gives min(0.667, 0.5) = 0.5, so both sides fit within 512 (512x384).
    return std::min(512 / size.height(), 512 / size.width());
}

std::optional<QImage> jpegRoundTrip(const QImage &image)
{
    const QByteArray bytes = encodeJpeg(image, 100);
    if (bytes.isEmpty())
        return std::nullopt;
    return QImage::fromData(bytes, "JPEG");
}

namespace {
// One pass of a running-sum box blur of half-width r along the rows (or columns) of the
// premultiplied pixels in area.
void boxPass(QImage &image, const QRect &area, int r, bool rows, bool clampEdges)
{
    const int lines = rows ? area.height() : area.width();
    const int length = rows ? area.width() : area.height();
    std::vector<QRgb> line(static_cast<size_t>(length));
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> QRgb & {
            const int x = rows ? area.left() + i : area.left() + l;
            const int y = rows ? area.top() + l : area.top() + i;
            return reinterpret_cast<QRgb *>(image.scanLine(y))[x];
        };
        for (int i = 0; i < length; ++i)
            line[size_t(i)] = at(i);
        int sum[4] = {0, 0, 0, 0};
        // With clampEdges an index past either end reads the edge pixel; otherwise it adds
        // nothing, yet n still divides, so values fade toward the ends.
        const auto add = [&](int i, int sign) {
            if (clampEdges)
                i = std::clamp(i, 0, length - 1);
            else if (i < 0 || i >= length)
                return;
            const QRgb p = line[size_t(i)];
            sum[0] += sign * qAlpha(p);
            sum[1] += sign * qRed(p);
            sum[2] += sign * qGreen(p);
            sum[3] += sign * qBlue(p);
        };
        // Primes the window with [-r, r-1]; each step adds i+r to cover the 2r+1 samples [i-r,
        // i+r], then drops i-r for the next.
        for (int i = -r; i < r; ++i)
            add(i, 1);
        const int n = 2 * r + 1;
        for (int i = 0; i < length; ++i) {
            add(i + r, 1);
            at(i) = qRgba(sum[1] / n, sum[2] / n, sum[3] / n, sum[0] / n);
            add(i - r, -1);
        }
    }
}

// Example: radius 6 gives 3; any radius below 3 gives 1.
int boxRadius(double radius) { return std::max(1, qRound(radius / 2)); }
} // namespace

int softReach(double radius)
{
    // Each of the three passes spreads a pixel r further, so radius 6 reaches 9 pixels.
    return 3 * boxRadius(radius);
}

void softenArea(QImage &image, const QRect &area, double radius, bool clampEdges)
{
    // boxPass reads pixels as premultiplied QRgb, so the format is converted first, even when the
    // area then turns out empty.
    if (image.format() != QImage::Format_ARGB32_Premultiplied)
        image.convertTo(QImage::Format_ARGB32_Premultiplied);
    const QRect inside = area & image.rect();
    if (inside.isEmpty() || radius <= 0)
        return;
    const int r = boxRadius(radius);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(image, inside, r, true, clampEdges);
        boxPass(image, inside, r, false, clampEdges);
    }
}
