/*
 * Replaces the shown picture with a blurred copy whenever blur is set, trimming the softened
 * border.
 */
#include "pictureviewblur.h"

#include "rasterops.h"

PictureViewBlur::PictureViewBlur(QQuickItem *parent) : PictureView(parent) {}

void PictureViewBlur::setBlur(double blur)
{
    m_blur = blur;
    setImage(blurred(image(), blur));
    emit blurChanged();
}

QImage PictureViewBlur::blurred(const QImage &picture, double radius)
{
    // Example: a 100×80 picture keeps 80×60 starting at (10,10); a picture 20 or less wide or high
    // leaves an empty rectangle and yields a null image.
    const QRect kept = picture.rect().adjusted(inset, inset, -inset, -inset);
    if (picture.isNull() || kept.isEmpty())
        return {};
    QImage copy = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    softenArea(copy, copy.rect(), radius, true);
    return copy.copy(kept);
}
