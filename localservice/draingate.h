#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <utility>

// Whether the service takes picture work. Each request it takes holds a ticket until it is
// answered; once draining begins no more tickets are given, and draining waits for the ones
// out. Thread-safe.
class DrainGate
{
public:
    class Ticket
    {
    public:
        explicit Ticket(DrainGate *gate) : m_gate(gate) {}
        Ticket(Ticket &&other) noexcept : m_gate(std::exchange(other.m_gate, nullptr)) {}
        Ticket &operator=(Ticket &&) = delete;
        ~Ticket();

    private:
        DrainGate *m_gate;
    };

    // A ticket for one request, or nothing once draining has begun.
    std::optional<Ticket> admit();
    // Keeps ticket until the answer of the request this thread serves has been written out
    // (answerWritten), so that draining waits for answers on their way to the client too.
    static void holdUntilWritten(Ticket ticket);
    static void answerWritten();
    void beginDraining();
    bool draining() const;
    // Requests taken and not yet answered.
    int held() const;
    // Waits until every taken request is answered or until deadline; returns whether they were.
    bool waitUntilIdle(std::chrono::steady_clock::time_point deadline);

private:
    void release();

    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    int m_held = 0;
    bool m_draining = false;
};
