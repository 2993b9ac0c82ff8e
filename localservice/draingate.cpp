/*
 * Counts admitted requests under one mutex and wakes waiters when the count falls back to zero. A
 * moved-from Ticket holds a null gate, so each admitted count is released exactly once.
 */
#include "draingate.h"

namespace {
// Each thread holds at most one ticket. Emplacing a new one destroys, and so releases, the earlier
// ticket first.
thread_local std::optional<DrainGate::Ticket> answering;
} // namespace

DrainGate::Ticket::~Ticket()
{
    if (m_gate)
        m_gate->release();
}

std::optional<DrainGate::Ticket> DrainGate::admit()
{
    std::lock_guard lock(m_mutex);
    if (m_draining)
        return std::nullopt;
    ++m_held;
    return Ticket(this);
}

void DrainGate::holdUntilWritten(Ticket ticket)
{
    answering.emplace(std::move(ticket));
}

void DrainGate::answerWritten()
{
    answering.reset();
}

void DrainGate::beginDraining()
{
    std::lock_guard lock(m_mutex);
    m_draining = true;
}

bool DrainGate::draining() const
{
    std::lock_guard lock(m_mutex);
    return m_draining;
}

int DrainGate::held() const
{
    std::lock_guard lock(m_mutex);
    return m_held;
}

bool DrainGate::waitUntilIdle(std::chrono::steady_clock::time_point deadline)
{
    std::unique_lock lock(m_mutex);
    // The predicate form ignores spurious wakeups. The call returns false when the deadline passes
    // while requests are still held.
    return m_released.wait_until(lock, deadline, [this] { return m_held == 0; });
}

void DrainGate::release()
{
    std::lock_guard lock(m_mutex);
    if (--m_held == 0)
        m_released.notify_all();
}
