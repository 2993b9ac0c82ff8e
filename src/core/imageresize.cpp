/*
 * Turns a fractional target size into whole pixels and scales a picture to it, handing back the
 * source itself when it already has that size.
 */
#include "imageresize.h"

#include <cmath>

QSize pixelSize(QSizeF target)
{
    // A small tolerance keeps 512.0000001 from becoming 513.
    auto side = [](qreal v) { return std::max(1, static_cast<int>(std::ceil(v - 1e-6))); };
    // Each side is at least one pixel: a target of 0.4 by 10.2 gives 1 by 11.
    return {side(target.width()), side(target.height())};
}

QImage resizeImage(const QImage &source, QSizeF target)
{
    const QSize size = pixelSize(target);
    if (source.size() == size)
        return source;
    return source.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}
