/*
 * Decodes JPEG bytes into RGB32 images and encodes images back, both through in-memory QBuffer
 * devices. decode reads the header's size and can refuse the picture before read() takes pixel
 * memory. The Decoded result carries either an image or a reason; tooLarge is set only when the
 * size limit refuses it.
 */
#include "jpegcodec.h"

#include <QBuffer>
#include <QImageReader>

namespace JpegCodec {
Decoded decode(const QByteArray &bytes, int maxSide)
{
    QByteArray data = bytes; // QBuffer needs a non-const array; this is a shallow copy
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "jpeg");
    // The JPEG format is forced and the content is not sniffed, so PNG or other bytes fail
    // canRead.
    reader.setDecideFormatFromContent(false);
    if (!reader.canRead())
        return {{}, QStringLiteral("is not a JPEG picture")};
    const QSize size = reader.size();
    if (!size.isValid() || size.isEmpty())
        return {{}, QStringLiteral("has no picture size")};
    // Each side is checked on its own: 4096x4097 is refused at the default limit.
    if (size.width() > maxSide || size.height() > maxSide)
        return {{}, QStringLiteral("is larger than %1 x %1 pixels").arg(maxSide), true};
    QImage image = reader.read();
    if (image.isNull())
        return {{}, QStringLiteral("does not decode: %1").arg(reader.errorString())};
    return {image.convertToFormat(QImage::Format_RGB32), {}};
}

QByteArray encode(const QImage &image, int quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", quality);
    return bytes;
}
} // namespace JpegCodec
