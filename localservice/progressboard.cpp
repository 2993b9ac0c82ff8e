/*
 * Keeps the progress of named picture requests for polling clients. Each Entry guards its fields
 * with its own mutex; it is fed by waiting while queued, and by begin, running or engineReport
 * once it works, and report turns it into JSON. The board maps ids to weak pointers, so it never
 * keeps an entry alive; each entry's deleter erases its slot when the last owner lets go. cancel
 * only sets a flag that the worker has to poll through cancelled.
 */
#include "progressboard.h"

#include "jpegcodec.h"

#include <algorithm>
#include <cmath>

namespace {
constexpr int PreviewQuality = 80;

QByteArray previewJpeg(const QImage &picture)
{
    if (picture.isNull())
        return {};
    // Only larger pictures shrink, keeping their aspect: 1024 by 512 becomes 256 by 128.
    const QImage small = std::max(picture.width(), picture.height()) > ProgressBoard::PreviewSide
                             ? picture.scaled(ProgressBoard::PreviewSide, ProgressBoard::PreviewSide,
                                              Qt::KeepAspectRatio, Qt::SmoothTransformation)
                             : picture;
    return JpegCodec::encode(small, PreviewQuality);
}
} // namespace

void ProgressBoard::Entry::waiting(int ahead)
{
    std::lock_guard lock(m_mutex);
    m_ahead = std::max(0, ahead);
}

void ProgressBoard::Entry::running(int step, int steps, const QImage &preview)
{
    QByteArray jpeg = previewJpeg(preview); // outside the lock: readers never wait for it
    std::lock_guard lock(m_mutex);
    m_step = step;
    m_steps = steps;
    m_fraction = steps > 0 ? std::clamp(double(step) / steps, 0.0, 1.0) : 0;
    // The time left at the pace so far.
    const double elapsed = std::chrono::duration<double>(Clock::now() - m_started).count();
    // Extrapolates linearly from the time since begin: 10 s at step 5 of 20 gives fraction 0.25
    // and eta 10 × 0.75 / 0.25 = 30 s; with no progress yet it stays -1, unknown.
    m_eta = m_fraction > 0 ? elapsed * (1 - m_fraction) / m_fraction : -1;
    // An empty result, as from a null picture, keeps the last preview.
    if (!jpeg.isEmpty())
        m_preview = std::move(jpeg);
}

void ProgressBoard::Entry::begin(bool atEngine)
{
    std::lock_guard lock(m_mutex);
    m_running = true;
    m_atEngine = atEngine;
    m_started = Clock::now();
}

bool ProgressBoard::Entry::isAtEngine() const
{
    std::lock_guard lock(m_mutex);
    return m_atEngine;
}

void ProgressBoard::Entry::engineReport(double fraction, double etaSeconds, int step, int steps, const QImage &preview)
{
    QByteArray jpeg = previewJpeg(preview);
    std::lock_guard lock(m_mutex);
    // An engine report also marks the entry running, so report shows progress from then on.
    m_running = true;
    m_engineReported = Clock::now();
    m_fraction = std::clamp(fraction, 0.0, 1.0);
    m_eta = etaSeconds >= 0 ? etaSeconds : -1;
    m_step = std::max(0, step);
    m_steps = std::max(0, steps);
    if (!jpeg.isEmpty())
        m_preview = std::move(jpeg);
}

bool ProgressBoard::Entry::cancelled() const
{
    std::lock_guard lock(m_mutex);
    return m_cancelled;
}

bool ProgressBoard::Entry::engineReportOlderThan(std::chrono::milliseconds age) const
{
    std::lock_guard lock(m_mutex);
    // A default time_point means no engine report has come yet.
    return m_engineReported == Clock::time_point() || Clock::now() - m_engineReported >= age;
}

QJsonObject ProgressBoard::Entry::report() const
{
    std::lock_guard lock(m_mutex);
    // Until begin or an engine report, only the queue position is shown.
    if (!m_running)
        return {{"state", "waiting"}, {"ahead", m_ahead}};
    QJsonObject report{{"state", "running"}, {"progress", m_fraction}, {"step", m_step}, {"steps", m_steps}};
    // The eta goes out rounded to tenths, 12.34 becoming 12.3; an unknown eta is left out.
    if (m_eta >= 0)
        report.insert("eta", std::round(m_eta * 10) / 10);
    if (!m_preview.isEmpty())
        report.insert("preview", QString::fromLatin1(m_preview.toBase64()));
    return report;
}

bool ProgressBoard::validId(const QByteArray &id)
{
    if (id.size() < 8 || id.size() > 64)
        return false;
    return std::all_of(id.begin(), id.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' ||
               c == '.';
    });
}

std::shared_ptr<ProgressBoard::Entry> ProgressBoard::open(const QByteArray &id)
{
    if (!validId(id))
        return nullptr;
    const std::string key = id.toStdString();
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(key);
    // A slot whose entry has expired but whose deleter has not run yet may be taken over; such
    // stale slots still count toward MaxEntries.
    if ((found != m_entries.end() && !found->second.expired()) || m_entries.size() >= MaxEntries)
        return nullptr;
    // The deleter captures this, so the board must outlive every entry it hands out.
    std::shared_ptr<Entry> entry(new Entry, [this, key](Entry *gone) {
        {
            std::lock_guard lock(m_mutex);
            const auto it = m_entries.find(key);
            // The expired check keeps a newer entry that was opened under the same key before this
            // deleter ran.
            if (it != m_entries.end() && it->second.expired())
                m_entries.erase(it);
        }
        delete gone;
    });
    m_entries[key] = entry;
    return entry;
}

std::shared_ptr<ProgressBoard::Entry> ProgressBoard::find(const QByteArray &id) const
{
    std::lock_guard lock(m_mutex);
    const auto found = m_entries.find(id.toStdString());
    return found == m_entries.end() ? nullptr : found->second.lock();
}

bool ProgressBoard::cancel(const QByteArray &id)
{
    const std::shared_ptr<Entry> entry = find(id);
    if (!entry)
        return false;
    // find has already released the board's lock; the flag is set under the entry's own lock
    // through friendship.
    std::lock_guard lock(entry->m_mutex);
    entry->m_cancelled = true;
    return true;
}
