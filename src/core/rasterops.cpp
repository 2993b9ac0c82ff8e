#include "rasterops.h"

#include "imageresize.h"
#include "jpeg.h"

#include <QPainter>
#include <QPainterPathStroker>
#include <algorithm>

QImage renderStrokeMask(const QPainterPath &outline, QSizeF areaSize)
{
    QImage mask(pixelSize(areaSize), QImage::Format_RGB32);
    mask.fill(Qt::white);
    if (outline.isEmpty())
        return mask;
    QPainterPath filled = outline;
    filled.setFillRule(Qt::WindingFill);
    QPainter painter(&mask);
    // No antialiasing: every pixel is either black or white.
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.fillPath(filled, Qt::black);
    return mask;
}

namespace {
// Drops every point closer than tolerance to the last kept one (the last point is always kept).
// Each dropped point lies within tolerance of the kept polyline.
QPolygonF decimate(const QPolygonF &points, double tolerance)
{
    QPolygonF kept{points.first()};
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF delta = points[i] - kept.last();
        if (QPointF::dotProduct(delta, delta) > tolerance * tolerance || i + 1 == points.size())
            kept.append(points[i]);
    }
    return kept;
}

// The convex hull of the points, counter-clockwise (monotone chain).
QPolygonF convexHull(QPolygonF points)
{
    std::sort(points.begin(), points.end(), [](QPointF a, QPointF b) {
        return a.x() < b.x() || (a.x() == b.x() && a.y() < b.y());
    });
    auto cross = [](QPointF o, QPointF a, QPointF b) {
        return (a.x() - o.x()) * (b.y() - o.y()) - (a.y() - o.y()) * (b.x() - o.x());
    };
    QPolygonF hull(2 * points.size());
    qsizetype k = 0;
    for (qsizetype i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    for (qsizetype i = points.size() - 2, lower = k + 1; i >= 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i]) <= 0)
            --k;
        hull[k++] = points[i];
    }
    hull.resize(std::max<qsizetype>(1, k - 1));
    return hull;
}

QPainterPath roundStroke(const QPainterPath &path, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setMiterLimit(0);
    return stroker.createStroke(path);
}
} // namespace

QPainterPath strokeOutline(const QPolygonF &points, double width)
{
    // Past this many points a self-crossing outline gets expensive to fill.
    constexpr qsizetype maxPoints = 400;
    if (points.isEmpty() || width <= 0)
        return {};
    double tolerance = width / 8;
    QPolygonF kept = decimate(points, tolerance);
    while (kept.size() > maxPoints && tolerance < width) {
        tolerance *= 2;
        kept = decimate(points, tolerance);
    }
    const double band = width + 2 * tolerance;
    if (kept.size() > maxPoints) {
        // A scribble all over: the region it spans, widened by the brush.
        QPainterPath region;
        region.addPolygon(convexHull(points));
        region.closeSubpath();
        return region.united(roundStroke(region, band));
    }
    QPainterPath centre(kept.first());
    for (qsizetype i = 1; i < kept.size(); ++i)
        centre.lineTo(kept[i]);
    if (centre.length() == 0) {
        QPainterPath dot;
        dot.addEllipse(kept.first(), band / 2, band / 2);
        return dot;
    }
    return roundStroke(centre, band);
}

double fitScale512(QSizeF size)
{
    if (size.isEmpty())
        return 1;
    return std::min(512 / size.height(), 512 / size.width());
}

std::optional<QImage> jpegRoundTrip(const QImage &image)
{
    const QByteArray bytes = encodeJpeg(image, 100);
    if (bytes.isEmpty())
        return std::nullopt;
    return QImage::fromData(bytes, "JPEG");
}
