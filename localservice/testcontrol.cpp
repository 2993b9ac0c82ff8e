/*
 * Keeps per-route test state that request handlers write and tests read: counts, the last
 * parameters and parts, queued faults and two announced bases. Every method holds the one mutex
 * for its whole body, so handler threads and the test thread may call any of them in any order.
 */
#include "testcontrol.h"

void TestControl::countRequest(const QString &route)
{
    std::lock_guard lock(m_mutex);
    ++m_counts[route];
}

int TestControl::requestCount(const QString &route) const
{
    std::lock_guard lock(m_mutex);
    // A route never counted reads as 0, the default of QHash::value.
    return m_counts.value(route);
}

void TestControl::recordParameters(const QString &route, const QByteArray &data)
{
    std::lock_guard lock(m_mutex);
    m_parameters.insert(route, data);
}

QByteArray TestControl::lastParameters(const QString &route) const
{
    std::lock_guard lock(m_mutex);
    return m_parameters.value(route);
}

void TestControl::keepParts(const QString &route, QHash<QByteArray, QByteArray> parts)
{
    std::lock_guard lock(m_mutex);
    m_parts.insert(route, std::move(parts));
}

QHash<QByteArray, QByteArray> TestControl::lastParts(const QString &route) const
{
    std::lock_guard lock(m_mutex);
    return m_parts.value(route);
}

void TestControl::queueFault(const QString &route, const Fault &fault, int count)
{
    std::lock_guard lock(m_mutex);
    // operator[] creates an empty queue for a new route, so a count of zero or less leaves an
    // empty entry that takeFault treats as no fault.
    auto &queue = m_faults[route];
    for (int i = 0; i < count; ++i)
        queue.push_back(fault);
}

std::optional<Fault> TestControl::takeFault(const QString &route)
{
    std::lock_guard lock(m_mutex);
    const auto found = m_faults.find(route);
    if (found == m_faults.end() || found->empty())
        return std::nullopt;
    // First in, first out: queueing A twice then B yields A, A, B and then nothing.
    const Fault fault = found->front();
    found->pop_front();
    return fault;
}

void TestControl::announce(int which, const QString &base)
{
    std::lock_guard lock(m_mutex);
    // Any which other than 0 shares slot 1, so announce(5, base) is read back by announced(1).
    m_announced[which == 0 ? 0 : 1] = base;
}

std::optional<QString> TestControl::announced(int which) const
{
    std::lock_guard lock(m_mutex);
    return m_announced[which == 0 ? 0 : 1];
}

void TestControl::reset()
{
    std::lock_guard lock(m_mutex);
    m_counts.clear();
    m_parameters.clear();
    m_faults.clear();
    m_parts.clear();
    m_announced[0].reset();
    m_announced[1].reset();
}
