/*
 * Runs thumbnail requests on worker threads started at construction. request files each one under
 * a rising ticket in a map guarded by one mutex, and setNeed and cancel act on it only while it is
 * still queued. Each worker takes the lowest need, decodes through the cache outside the lock and
 * calls done. stop empties the queue and joins the workers; after stop, request only counts a
 * drop.
 */
#include "thumbnailloader.h"

#include <QCoreApplication>
#include <algorithm>

ThumbnailLoader::ThumbnailLoader(ThumbnailCache &cache, int threads) : m_cache(cache)
{
    // A thread count of zero or less still starts one worker.
    for (int i = 0; i < std::max(1, threads); ++i)
        m_threads.emplace_back([this] { run(); });
}

ThumbnailLoader::~ThumbnailLoader()
{
    stop();
}

ThumbnailLoader &ThumbnailLoader::shared()
{
    static ThumbnailLoader *loader = [] {
        auto *made = new ThumbnailLoader;
        if (auto *app = QCoreApplication::instance()) {
            QObject::connect(app, &QCoreApplication::aboutToQuit, app, [made] { made->stop(); });
            // This hook runs as well as aboutToQuit, so the workers stop even if that signal never
            // comes. A second stop finds an empty queue and no joinable thread.
            qAddPostRoutine([] { shared().stop(); }); // however main returns
        }
        return made;
    }();
    return *loader;
}

ThumbnailLoader::Ticket ThumbnailLoader::request(LazyImage picture, QSize size, double need,
                                                 Done done)
{
    std::lock_guard lock(m_mutex);
    const Ticket ticket = m_nextTicket++;
    ++m_counts.requested;
    if (m_stopping) {
        ++m_counts.dropped;
        // The ticket is unique but names nothing queued, so setNeed and cancel on it do nothing.
        return ticket;
    }
    m_queue.emplace(ticket, Request{std::move(picture), size, need, std::move(done)});
    m_wake.notify_one();
    return ticket;
}

void ThumbnailLoader::setNeed(Ticket ticket, double need)
{
    std::lock_guard lock(m_mutex);
    if (auto found = m_queue.find(ticket); found != m_queue.end())
        found->second.need = need;
}

void ThumbnailLoader::cancel(Ticket ticket)
{
    std::lock_guard lock(m_mutex);
    // A drop is counted only while the request is still queued; once a worker has taken it, cancel
    // does nothing and it counts as made.
    if (m_queue.erase(ticket))
        ++m_counts.dropped;
}

void ThumbnailLoader::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
        m_counts.dropped += m_queue.size();
        m_queue.clear();
    }
    m_wake.notify_all();
    for (std::thread &thread : m_threads)
        if (thread.joinable())
            thread.join();
}

ThumbnailLoader::Counts ThumbnailLoader::counts() const
{
    std::lock_guard lock(m_mutex);
    return m_counts;
}

void ThumbnailLoader::run()
{
    for (;;) {
        Request request;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_stopping)
                return;
            // The queue holds what the screen currently places: a few dozen at most.
            const auto next = std::min_element(m_queue.begin(), m_queue.end(),
                                               [](const auto &a, const auto &b) {
                                                   return a.second.need < b.second.need;
                                               });
            // Among equal needs the oldest ticket goes first: min_element keeps the first minimum,
            // and the map runs in ticket order.
            request = std::move(next->second);
            m_queue.erase(next);
        }
        // The decode and done run without the lock, on this worker thread, so other workers and
        // callers are not held up.
        const QImage thumbnail = m_cache.thumbnail(request.picture, request.size);
        request.done(thumbnail);
        std::lock_guard lock(m_mutex);
        ++m_counts.made;
    }
}
