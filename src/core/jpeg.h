#pragma once

#include <QByteArray>
#include <QImage>

// The picture as JPEG bytes at the given quality (0-100); empty for a null picture or a failure.
QByteArray encodeJpeg(const QImage &image, int quality = 100);
