#pragma once

#include "model.h"

#include <QByteArray>
#include <QImage>
#include <QString>

namespace PictureMetadata {
// How a generation was made, in words: its prompt, then its settings.
QString describe(const Model &model);
// The picture as JPEG at the given quality (0 ... 100), carrying description as an XMP
// dc:description (APP1 segment), which photo viewers show as the picture's description;
// an empty description writes none.
QByteArray jpegWithDescription(const QImage &image, const QString &description, int quality = 100);
} // namespace PictureMetadata
