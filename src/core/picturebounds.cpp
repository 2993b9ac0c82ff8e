/*
 * Judges a picture's size against MaxSide and MaxPixels before decoding when the reader's header
 * gives a size, and after decoding otherwise. readFile and fromData both go through read.
 */
#include "picturebounds.h"

#include <QBuffer>

namespace PictureBounds {
std::optional<QString> refusal(QSize size)
{
    // The product is taken in 64 bits; 8192 x 8192 passes the side test, but its 67,108,864 pixels
    // exceed MaxPixels (50,331,648).
    if (size.width() <= MaxSide && size.height() <= MaxSide && qint64(size.width()) * size.height() <= MaxPixels)
        return std::nullopt;
    // The million count is rounded down by integer division: 50,331,648 shows as 50.
    return QStringLiteral("The picture is %1 x %2 pixels: pictures up to %3 pixels on a side and %4 million "
                          "pixels in all can be used.")
        .arg(size.width())
        .arg(size.height())
        .arg(MaxSide)
        .arg(MaxPixels / 1000000);
}

QImage read(QImageReader &reader, QString *error)
{
    const QSize size = reader.size();
    if (size.isValid())
        if (std::optional<QString> why = refusal(size)) {
            *error = *why;
            return {};
        }
    QImage image = reader.read();
    if (image.isNull())
        *error = reader.errorString();
    else if (!size.isValid()) // a format without a header size: judged once decoded
        if (std::optional<QString> why = refusal(image.size())) {
            *error = *why;
            return {};
        }
    return image;
}

QImage readFile(const QString &path, QString *error)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    QString why;
    const QImage image = read(reader, &why);
    if (image.isNull())
        *error = QStringLiteral("Cannot read %1: %2").arg(path, why);
    return image;
}

QImage fromData(const QByteArray &bytes)
{
    QByteArray data = bytes; // shallow; QBuffer needs a non-const array
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    QString error;
    // Any refusal or decode error is discarded here; the caller sees only a null image.
    return read(reader, &error);
}
} // namespace PictureBounds
