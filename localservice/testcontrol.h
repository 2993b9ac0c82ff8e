#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <deque>
#include <mutex>
#include <optional>

// A failure a test asks the service to answer with instead of its real answer.
struct Fault {
    int status = 0;           // 0: the real answer (after any delay)
    bool withPicture = false; // the status with a JPEG picture as body
    bool htmlBody = false;    // an HTML page, status 200 unless status is set
    int delayMs = 0;          // wait before answering
    bool dropConnection = false;
};

// Per-route request counts, queued faults and announced hosts. Thread-safe.
class TestControl
{
public:
    void countRequest(const QString &route);
    int requestCount(const QString &route) const;
    // The "data" part (the request's parameters as JSON) of the last request on route.
    void recordParameters(const QString &route, const QByteArray &data);
    QByteArray lastParameters(const QString &route) const;

    // The parts (name to content) of the last picture request on route.
    void keepParts(const QString &route, QHash<QByteArray, QByteArray> parts);
    QHash<QByteArray, QByteArray> lastParts(const QString &route) const;

    void queueFault(const QString &route, const Fault &fault, int count);
    // The next queued fault of route, used up by this call.
    std::optional<Fault> takeFault(const QString &route);

    // What the configuration endpoints answer; nothing announced means the service's own base.
    void announce(int which, const QString &base);
    std::optional<QString> announced(int which) const;

    // Forgets faults, counts, parameters, kept parts and announcements.
    void reset();

private:
    mutable std::mutex m_mutex;
    QHash<QString, int> m_counts;
    QHash<QString, QByteArray> m_parameters;
    QHash<QString, std::deque<Fault>> m_faults;
    QHash<QString, QHash<QByteArray, QByteArray>> m_parts;
    std::optional<QString> m_announced[2];
};
