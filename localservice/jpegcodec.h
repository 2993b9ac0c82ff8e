#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <optional>

// JPEG in and out of the service. Decoding reads the header first and refuses pictures whose
// size exceeds the limit before any pixel memory is taken.
namespace JpegCodec {
constexpr int MaxSide = 4096;

struct Decoded {
    QImage image;
    QString reason; // why there is no image
    bool tooLarge = false;
};
Decoded decode(const QByteArray &bytes, int maxSide = MaxSide);

QByteArray encode(const QImage &image, int quality = 95);
} // namespace JpegCodec
