/*
 * Scales pictures to thumbnails and keeps them in a cache whose cost is in bytes, keyed by source
 * and size. A mutex guards only the cache, so decoding and scaling run unlocked and two callers
 * may build the same thumbnail.
 */
#include "thumbnailcache.h"

#include <QImageReader>

ThumbnailCache::ThumbnailCache(qsizetype maxBytes) : m_cache(maxBytes) {}

ThumbnailCache &ThumbnailCache::shared()
{
    static ThumbnailCache cache;
    return cache;
}

QImage ThumbnailCache::thumbnail(const LazyImage &picture, QSize size)
{
    if (!picture.isPresent() || size.isEmpty())
        return {};
    const QString path = picture.filePath();
    const bool fromFile = !path.isEmpty() && !picture.isLoaded();
    std::optional<QImage> inMemory;
    if (!fromFile && !(inMemory = picture.image()))
        return {};
    // Unloaded file pictures are keyed by path, others by QImage::cacheKey, each followed by the
    // requested size.
    const QString key = QStringLiteral("%1|%2x%3")
                            .arg(fromFile ? path : QString::number(inMemory->cacheKey()))
                            .arg(size.width())
                            .arg(size.height());
    {
        std::lock_guard lock(m_mutex);
        if (const QImage *cached = m_cache.object(key))
            return *cached;
    }
    QImage scaled;
    if (fromFile) {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        const QSize full = reader.size();
        if (full.isEmpty())
            return {};
        // The decoder is asked to scale only when shrinking; smaller pictures are read at full
        // size. The 1x1 floor keeps extreme aspect ratios from scaling to nothing.
        const QSize target = full.scaled(size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        if (target.width() < full.width())
            reader.setScaledSize(target);
        scaled = reader.read();
    } else {
        scaled = inMemory->scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (scaled.isNull())
        return {};
    std::lock_guard lock(m_mutex);
    // The cost is at least 1 byte, and the cache takes ownership of the new copy.
    m_cache.insert(key, new QImage(scaled), qMax<qsizetype>(1, scaled.sizeInBytes()));
    return scaled;
}

void ThumbnailCache::setMaxBytes(qsizetype maxBytes)
{
    std::lock_guard lock(m_mutex);
    m_cache.setMaxCost(maxBytes);
}

void ThumbnailCache::clear()
{
    std::lock_guard lock(m_mutex);
    m_cache.clear();
}
