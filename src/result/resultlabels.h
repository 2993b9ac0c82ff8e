#pragma once

#include <QSize>
#include <QString>

namespace ResultLabels {
// "512x512": the picture's width and height in pixels.
QString sizeText(QSize size);
// A byte count with no decimals and no space: "999bytes", "1000KB", "1MB", "2GB".
QString fileSizeText(qint64 bytes);
// Whether a picture of this size may be upscaled (neither side above 1200).
bool canUpscale(QSize size);
} // namespace ResultLabels
