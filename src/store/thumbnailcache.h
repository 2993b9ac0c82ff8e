#pragma once

#include "lazyimage.h"

#include <QCache>
#include <QImage>
#include <QSize>
#include <mutex>

// Gallery thumbnails: pictures decoded straight at display size (a JPEG still in its file is
// decoded at a reduced scale, never whole), kept in a cache bounded by their bytes.
// Safe to use from several threads.
class ThumbnailCache {
public:
    explicit ThumbnailCache(qsizetype maxBytes = 48 * 1024 * 1024);
    static ThumbnailCache &shared();

    // The picture scaled to fit within size, keeping its aspect ratio; empty when absent.
    QImage thumbnail(const LazyImage &picture, QSize size);
    // Drops the least recently used thumbnails beyond the new bound.
    void setMaxBytes(qsizetype maxBytes);
    void clear();

private:
    std::mutex m_mutex;
    QCache<QString, QImage> m_cache; // cost: bytes
};
