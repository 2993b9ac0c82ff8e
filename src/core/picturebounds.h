#pragma once

#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>
#include <optional>

// Pictures taken in from outside (a file a person names, the service's answers) are sized from
// their header before any pixel is decoded, and refused when they are out of bounds.
namespace PictureBounds {
constexpr int MaxSide = 8192;
constexpr qint64 MaxPixels = qint64(8192) * 6144; // a 48-megapixel photo fits

// Why a picture of this size is not taken in, as a sentence; nothing when it is.
std::optional<QString> refusal(QSize size);
// The picture reader reads, decoded only when its header gives a size within bounds; otherwise
// a null image and why in error (a sentence).
QImage read(QImageReader &reader, QString *error);
// The picture in the file, turned upright by its EXIF orientation; on failure a null image and
// "Cannot read PATH: why" in error.
QImage readFile(const QString &path, QString *error);
// The picture in bytes, or a null image when it is none or out of bounds.
QImage fromData(const QByteArray &bytes);
} // namespace PictureBounds
