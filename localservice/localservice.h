#pragma once

#include "backendsettings.h"
#include "draingate.h"
#include "deploymentsettings.h"
#include "picturequeue.h"
#include "serverlimits.h"
#include "testcontrol.h"

#include <QJsonObject>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace httplib {
class Server;
}
class Resources;
class ServiceMetrics;

// Where and how the service listens (LocalService::Options).
struct LocalServiceOptions {
    QString host = QStringLiteral("127.0.0.1");
    quint16 port = 0; // 0 picks a free port
    bool testControl = false;
    // Forward picture requests to this image engine instead of making them here.
    std::optional<BackendSettings> backend;
    ServerLimits limits;
    // Pictures made here at once (0: one per processor core, at most four) and waiting;
    // with a backend, its own limits apply.
    QueueLimits queue{0, 16};
    // What the configuration endpoints announce, such as a load balancer's address; empty:
    // the service's own base address.
    QString announcedBase;
    // A pause after each stage of a picture made here, so that its drawing can be watched
    // (demonstrations, tests); 0 draws at full speed.
    std::chrono::milliseconds stagePause{0};
    // Called when a loopback client asks the service to drain (POST /_admin/drain); without
    // it there is no such route.
    std::function<void()> drainRequested;
    // A socket already bound and listening to serve on instead of host and port (the service
    // takes it over); host is then only its address in the base URL.
    int listeningSocket = -1;
};

// The local generation and enhancement service on its own threads: the configuration
// endpoints, text-to-image and image-to-image, upscale, face restore and object removal,
// checked as the real service checks them. Safe to start and stop from a Qt application.
class LocalService
{
public:
    using Options = LocalServiceOptions;
    using Fault = ::Fault;

    // Binds and starts serving; on failure returns nothing and sets error.
    static std::unique_ptr<LocalService> start(const DeploymentSettings &settings, Options options = {},
                                               QString *error = nullptr);
    ~LocalService();
    LocalService(const LocalService &) = delete;
    LocalService &operator=(const LocalService &) = delete;

    // For example "http://127.0.0.1:40123", with no trailing slash.
    QString baseUrl() const { return m_baseUrl; }
    quint16 port() const { return m_port; }
    // Stops serving and waits for the service's threads; safe to call more than once.
    void stop();
    // Takes no new picture requests (answered 503, health 503), waits up to limit for those
    // it holds, then stops. Returns whether every held request was answered.
    bool drain(std::chrono::milliseconds limit);

    // Test control (only with Options::testControl; otherwise these do nothing): the next
    // count requests of route (a path such as "/txt2img") are answered with fault.
    void queueFault(const QString &route, Fault fault, int count = 1);
    // What "/endpoint/dreamloom/" and "/endpoint/enhance/" answer from now on.
    void announceGenerationHost(const QString &base);
    void announceEnhancementHost(const QString &base);
    // Requests received on route so far (counted with or without test control).
    int requestCount(const QString &route) const;
    // The parameters (the "data" part) of the last request on route; empty when none came.
    QJsonObject lastParameters(const QString &route) const;
    // With test control: the parts (name to content) of the last picture request on route.
    QHash<QByteArray, QByteArray> lastParts(const QString &route) const;

private:
    LocalService() = default;

    std::unique_ptr<Resources> m_resources;
    std::unique_ptr<TestControl> m_control;
    std::unique_ptr<ServiceMetrics> m_metrics;
    DrainGate m_gate;
    std::unique_ptr<httplib::Server> m_server;
    std::thread m_thread;
    std::atomic<bool> m_listenEnded = false;
    QString m_baseUrl;
    quint16 m_port = 0;
    bool m_testControl = false;
};
