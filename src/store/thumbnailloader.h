#pragma once

#include "thumbnailcache.h"

#include <QImage>
#include <QSize>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

// Makes gallery thumbnails on a small pool of worker threads, never on the caller's: the most
// needed request first (lowest need value), through the byte-bounded thumbnail cache. A request
// cancelled before a worker takes it is dropped without decoding anything.
class ThumbnailLoader {
public:
    using Ticket = quint64;
    // Called on a worker thread with the thumbnail (empty when the picture cannot be read).
    using Done = std::function<void(const QImage &)>;

    explicit ThumbnailLoader(ThumbnailCache &cache = ThumbnailCache::shared(), int threads = 2);
    ~ThumbnailLoader(); // drops what is queued, waits for the running decodes
    ThumbnailLoader(const ThumbnailLoader &) = delete;
    ThumbnailLoader &operator=(const ThumbnailLoader &) = delete;

    // The app's loader; stopped when the application quits.
    static ThumbnailLoader &shared();

    // The picture scaled to fit within size (as ThumbnailCache::thumbnail) for done.
    Ticket request(LazyImage picture, QSize size, double need, Done done);
    void setNeed(Ticket ticket, double need);
    void cancel(Ticket ticket);
    // Drops every queued request and lets the workers finish; later requests are dropped too.
    void stop();

    struct Counts {
        quint64 requested = 0;
        quint64 made = 0;    // handed to their receiver
        quint64 dropped = 0; // cancelled before a worker took them
    };
    Counts counts() const;

private:
    struct Request {
        LazyImage picture;
        QSize size;
        double need = 0;
        Done done;
    };
    void run();

    ThumbnailCache &m_cache;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::map<Ticket, Request> m_queue;
    Ticket m_nextTicket = 1;
    Counts m_counts;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};
