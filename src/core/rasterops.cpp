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

QPainterPath strokeOutline(const QPolygonF &points, double width)
{
    if (points.isEmpty() || width <= 0)
        return {};
    const double tolerance = width / 8;
    QPainterPath centre(points.first());
    QPointF kept = points.first();
    for (qsizetype i = 1; i < points.size(); ++i) {
        const QPointF delta = points[i] - kept;
        if (QPointF::dotProduct(delta, delta) <= tolerance * tolerance && i + 1 < points.size())
            continue;
        kept = points[i];
        centre.lineTo(kept);
    }
    const double band = width + 2 * tolerance;
    if (centre.length() == 0) {
        QPainterPath dot;
        dot.addEllipse(kept, band / 2, band / 2);
        return dot;
    }
    QPainterPathStroker stroker;
    stroker.setWidth(band);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    stroker.setMiterLimit(0);
    return stroker.createStroke(centre);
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
