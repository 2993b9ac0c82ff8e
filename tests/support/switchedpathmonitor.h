#pragma once

#include "pathmonitor.h"

#include <mutex>
#include <thread>

// A path monitor whose path the test switches: like the platform's, it reports on a thread of
// its own, once with the current path after start and then once per switch (done on return).
class SwitchedPathMonitor : public PathMonitor {
public:
    explicit SwitchedPathMonitor(bool satisfied = true) : m_path(pathFor(satisfied)) {}

    void start(Handler handler) override
    {
        std::lock_guard lock(m_mutex);
        m_handler = std::move(handler);
        report();
    }
    void set(bool satisfied)
    {
        std::lock_guard lock(m_mutex);
        m_path = pathFor(satisfied);
        report();
    }

private:
    static NetworkPath pathFor(bool satisfied)
    {
        return satisfied ? NetworkPath{true, {InterfaceKind::wifi}} : NetworkPath{};
    }
    void report()
    {
        if (m_handler)
            std::thread([this] { m_handler(m_path); }).join();
    }

    std::mutex m_mutex;
    Handler m_handler;
    NetworkPath m_path;
};
