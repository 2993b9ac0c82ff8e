/*
 * Turns a picture's size and a byte count into short label texts, and decides from the size
 * whether upscaling is offered.
 */
#include "resultlabels.h"

namespace ResultLabels {

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

QString fileSizeText(qint64 bytes)
{
    // Decimal units, truncated and not rounded: 1500 bytes gives "1KB", 1'000'999 gives "1000KB"
    // and 1'001'000 gives "1MB".
    if (bytes < 1001)
        return QStringLiteral("%1bytes").arg(bytes);
    if (bytes < 1'001'000)
        return QStringLiteral("%1KB").arg(bytes / 1000);
    if (bytes < 1'001'000'000)
        return QStringLiteral("%1MB").arg(bytes / 1'000'000);
    return QStringLiteral("%1GB").arg(bytes / 1'000'000'000);
}

bool canUpscale(QSize size)
{
    return size.width() <= 1200 && size.height() <= 1200;
}

} // namespace ResultLabels
