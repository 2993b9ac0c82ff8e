/*
 * Admits picture work through one mutex-guarded queue: enter takes a free slot at once, refuses,
 * or parks the caller under a numbered ticket and polls a condition variable until that ticket is
 * first and a slot is free. The Turn it fills gives the slot back through leave when destroyed,
 * and stop wakes every waiter.
 */
#include "picturequeue.h"

#include <algorithm>
#include <chrono>

namespace {
// How often a waiting request asks whether its client is still there.
constexpr auto CheckInterval = std::chrono::milliseconds(100);
} // namespace

PictureQueue::Turn::~Turn()
{
    // A moved-from Turn holds null, so each slot is given back once.
    if (m_queue)
        m_queue->leave();
}

PictureQueue::PictureQueue(QueueLimits limits)
    : m_limits{std::max(1, limits.running), std::max(0, limits.waiting)}
{
}

PictureQueue::Outcome PictureQueue::enter(const std::function<bool()> &stillWanted, std::optional<Turn> *turn,
                                          const std::function<void(int ahead)> &waiting)
{
    std::unique_lock lock(m_mutex);
    if (m_stopped)
        return Outcome::Stopped;
    // A free slot goes straight to a newcomer only when nobody waits, so no one overtakes the
    // line.
    if (m_waiting.empty() && m_running < m_limits.running) {
        ++m_running;
        turn->emplace(this);
        return Outcome::Turn;
    }
    if (int(m_waiting.size()) >= m_limits.waiting)
        return Outcome::Full;
    const uint64_t ticket = m_nextTicket++;
    m_waiting.push_back(ticket);
    for (;;) {
        // Both callbacks run with m_mutex held. With 1 running and this ticket third in line,
        // ahead is 1 + 2 = 3.
        if (waiting)
            waiting(m_running + int(std::find(m_waiting.begin(), m_waiting.end(), ticket) - m_waiting.begin()));
        m_changed.wait_for(lock, CheckInterval);
        Outcome outcome = Outcome::Turn;
        if (m_stopped)
            outcome = Outcome::Stopped;
        else if (!stillWanted())
            outcome = Outcome::Gone;
        else if (m_waiting.front() != ticket || m_running >= m_limits.running)
            continue;
        // Gone and Stopped also remove the ticket, so it never blocks those behind it.
        m_waiting.erase(std::find(m_waiting.begin(), m_waiting.end(), ticket));
        m_changed.notify_all(); // the next in line may be first now
        if (outcome == Outcome::Turn) {
            ++m_running;
            turn->emplace(this);
        }
        return outcome;
    }
}

void PictureQueue::stop()
{
    std::lock_guard lock(m_mutex);
    m_stopped = true;
    m_changed.notify_all();
}

PictureQueue::Load PictureQueue::load() const
{
    std::lock_guard lock(m_mutex);
    return {m_running, int(m_waiting.size())};
}

void PictureQueue::leave()
{
    std::lock_guard lock(m_mutex);
    --m_running;
    m_changed.notify_all();
}
