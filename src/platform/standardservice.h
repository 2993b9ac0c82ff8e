#pragma once

#include <memory>
#include <mutex>

// The instance of a platform service that the app uses: made on first use when none was set,
// replaceable (tests set their doubles), reachable from any thread.
template <typename Service>
class StandardService {
public:
    template <typename MakeDefault>
    std::shared_ptr<Service> get(MakeDefault makeDefault)
    {
        std::lock_guard lock(m_mutex);
        if (!m_service)
            m_service = makeDefault();
        return m_service;
    }

    void set(std::shared_ptr<Service> service)
    {
        std::lock_guard lock(m_mutex);
        m_service = std::move(service);
    }

private:
    std::mutex m_mutex;
    std::shared_ptr<Service> m_service;
};
