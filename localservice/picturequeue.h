#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <utility>

// How many pictures are made at once and how many more may wait for their turn.
struct QueueLimits {
    int running = 1;
    int waiting = 16;
};

// The one queue of picture work: at most limits.running requests work at once, at most
// limits.waiting more wait in order of arrival, and any further request is turned away at once.
class PictureQueue
{
public:
    enum class Outcome { Turn, Full, Gone, Stopped };

    // Holds a turn until destroyed.
    class Turn
    {
    public:
        explicit Turn(PictureQueue *queue) : m_queue(queue) {}
        Turn(Turn &&other) noexcept : m_queue(std::exchange(other.m_queue, nullptr)) {}
        Turn &operator=(Turn &&) = delete;
        ~Turn();

    private:
        PictureQueue *m_queue;
    };

    explicit PictureQueue(QueueLimits limits);

    // Waits for a turn. stillWanted is asked while waiting; when it says no, the request
    // leaves the queue with Gone. On Turn, turn holds the turn. While it waits, waiting (if
    // given) is told how many requests are ahead of it (running and waiting in front).
    Outcome enter(const std::function<bool()> &stillWanted, std::optional<Turn> *turn,
                  const std::function<void(int ahead)> &waiting = {});

    // Ends every wait with Stopped and refuses new requests.
    void stop();

    QueueLimits limits() const { return m_limits; }

    // Requests in their turn and requests waiting for one, right now.
    struct Load {
        int running = 0;
        int waiting = 0;
    };
    Load load() const;

private:
    void leave();

    const QueueLimits m_limits;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<uint64_t> m_waiting;
    uint64_t m_nextTicket = 0;
    int m_running = 0;
    bool m_stopped = false;
};
