/*
 * Encodes a picture as JPEG into memory through a QBuffer; any failure gives empty bytes.
 */
#include "jpeg.h"

#include <QBuffer>

QByteArray encodeJpeg(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (image.isNull() || !image.save(&buffer, "JPEG", quality))
        return {};
    return bytes;
}
