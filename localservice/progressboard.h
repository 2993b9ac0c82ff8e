#pragma once

#include <QByteArray>
#include <QImage>
#include <QJsonObject>
#include <QString>
#include <chrono>
#include <memory>
#include <mutex>
#include <unordered_map>

// The progress of picture requests that named themselves (the "X-Request-Id" header), for the
// progress route, and their cancel. Each request holds its Entry while it is served; the board
// forgets it when the request ends. Thread-safe.
class ProgressBoard
{
public:
    // At most this many requests are followed at once; further ones are served untracked.
    static constexpr size_t MaxEntries = 256;
    // The preview's longer side, in pixels.
    static constexpr int PreviewSide = 256;

    class Entry
    {
    public:
        // Waiting for a turn behind ahead requests (running and waiting).
        void waiting(int ahead);
        // Working: step of steps done (the time left follows from the pace so far); preview
        // (may be null) is the picture so far.
        void running(int step, int steps, const QImage &preview = {});
        // Its turn has come: it is being made here, or (atEngine) sent on to the image engine,
        // whose reports follow.
        void begin(bool atEngine);
        bool isAtEngine() const;
        // As the engine reports it: fraction 0...1 and the seconds it expects to need still.
        void engineReport(double fraction, double etaSeconds, int step, int steps, const QImage &preview);
        bool cancelled() const;
        // The progress answer: {"state": "waiting"|"running", "ahead", "progress", "step",
        // "steps", "eta", "preview" (Base64 JPEG)}.
        QJsonObject report() const;
        // Whether the last engine report is older than age (or there is none).
        bool engineReportOlderThan(std::chrono::milliseconds age) const;

    private:
        friend class ProgressBoard;
        using Clock = std::chrono::steady_clock;

        mutable std::mutex m_mutex;
        bool m_running = false;
        bool m_cancelled = false;
        bool m_atEngine = false;
        int m_ahead = 0;
        int m_step = 0;
        int m_steps = 0;
        double m_fraction = 0;
        double m_eta = -1; // unknown
        QByteArray m_preview; // JPEG
        Clock::time_point m_started;
        Clock::time_point m_engineReported;
    };

    // Whether text can name a request: 8 to 64 letters, digits, '-', '_' or '.'.
    static bool validId(const QByteArray &id);

    // Follows the request id until the returned entry is released; nothing when the id is not
    // valid, already in use, or the board is full.
    std::shared_ptr<Entry> open(const QByteArray &id);
    // The entry of a request being served, if any.
    std::shared_ptr<Entry> find(const QByteArray &id) const;
    // Marks the request cancelled; returns whether it is being served.
    bool cancel(const QByteArray &id);

private:
    mutable std::mutex m_mutex;
    std::unordered_map<std::string, std::weak_ptr<Entry>> m_entries;
};
