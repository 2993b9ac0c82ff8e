/*
 * Assembles and runs the local service. start builds Resources, test control and the FrontServer,
 * binds the socket, installs routes and operations with metrics, and only then runs
 * listen_after_bind on its own thread, so every handler exists before the first request. stop
 * waits for that loop to be running before stopping it and joins the thread; drain closes m_gate
 * first. m_gate is shared by routes, operations and drain, and m_listenEnded is written by the
 * listen thread and read by stop.
 */
#include "localservice.h"

#include "backend.h"
#include "frontserver.h"
#include "operations.h"
#include "resources.h"
#include "routetable.h"
#include "servicemetrics.h"

#include <QDateTime>
#include <QJsonDocument>
#include <thread>

namespace {
// Workers beside those the picture queue can hold, for the light routes.
constexpr int LightWorkers = 4;

double secondsSinceEpoch()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}
} // namespace

std::unique_ptr<LocalService> LocalService::start(const DeploymentSettings &settings, Options options, QString *error)
{
    std::unique_ptr<LocalService> service(new LocalService);
    service->m_testControl = options.testControl;
    QueueLimits queue = options.queue;
    if (queue.running <= 0)
        queue.running = int(std::clamp(std::thread::hardware_concurrency(), 1u, 4u));
    std::unique_ptr<Backend> backend;
    if (options.backend) {
        backend = std::make_unique<Backend>(*options.backend);
        // The backend's queue limits replace the options' limits entirely, including the running
        // count chosen above.
        queue = options.backend->queue;
    }
    service->m_resources = std::make_unique<Resources>(settings, secondsSinceEpoch, queue, std::move(backend));
    service->m_resources->setStagePause(options.stagePause);
    service->m_control = std::make_unique<TestControl>();
    // Example: running 4 and waiting 16, plus the 4 light workers, give 24 workers.
    auto front = std::make_unique<FrontServer>(options.limits, queue.running + queue.waiting + LightWorkers);
    // The hook holds a raw Resources pointer. m_server is declared after m_resources, so it is
    // destroyed first and the pointer outlives the server.
    front->setStopping([resources = service->m_resources.get()] { resources->stop(); });
    front->setHeadCheck(pictureHeadCheck(*service->m_resources));
    const int port = options.listeningSocket >= 0 ? front->adoptListening(options.listeningSocket)
                                                  : front->bindListening(options.host.toStdString(), options.port);
    // The server is stored before the port check so that a failed bind is destroyed with the
    // service. No thread has started at that point, so the destructor's stop() returns at once.
    service->m_server = std::move(front);
    httplib::Server &server = *service->m_server;

    if (port <= 0) {
        if (error)
            *error = QStringLiteral("cannot listen on %1 port %2").arg(options.host).arg(options.port);
        return nullptr;
    }
    service->m_port = quint16(port);
    const QString hostPart = options.host.contains(u':') ? QStringLiteral("[%1]").arg(options.host) : options.host;
    service->m_baseUrl = QStringLiteral("http://%1:%2").arg(hostPart).arg(port);

    LocalService *self = service.get();
    const QString announced = options.announcedBase;
    // With an engine a picture can take up to its time-out; clients are told so.
    installRoutes(server, {*service->m_resources, *service->m_control, service->m_gate, options.testControl,
                           [self, announced] { return announced.isEmpty() ? self->m_baseUrl : announced; },
                           options.backend ? options.backend->timeoutSeconds : 0});
    std::vector<std::string> paths = servicePaths();
    for (std::string &path : operationPaths())
        paths.push_back(std::move(path));
    service->m_metrics = std::make_unique<ServiceMetrics>(std::move(paths));
    installOperations(server, {*service->m_resources, service->m_gate, *service->m_metrics, options.drainRequested});
    // The thread holds a reference into m_server; stop() joins the thread before the server can be
    // destroyed.
    service->m_thread = std::thread([self, &server] {
        server.listen_after_bind();
        // This flag lets stop() leave its wait when the loop returns without ever reporting
        // is_running.
        self->m_listenEnded = true;
    });
    return service;
}

LocalService::~LocalService()
{
    stop();
}

void LocalService::stop()
{
    if (!m_thread.joinable())
        return;
    // The server ignores stop() until its listen loop runs: wait for the loop to start (it
    // follows start() within microseconds) or to have ended on its own.
    while (!m_server->is_running() && !m_listenEnded)
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    m_server->stop();
    m_thread.join();
}

bool LocalService::drain(std::chrono::milliseconds limit)
{
    // New picture requests are refused before the wait starts. stop() follows whether or not the
    // gate went idle, so drain always ends the service.
    m_gate.beginDraining();
    const bool finished = m_gate.waitUntilIdle(std::chrono::steady_clock::now() + limit);
    stop();
    return finished;
}

void LocalService::queueFault(const QString &route, Fault fault, int count)
{
    // Faults and announcements are dropped without test control, but the read methods below query
    // m_control either way.
    if (m_testControl)
        m_control->queueFault(route, fault, count);
}

void LocalService::announceGenerationHost(const QString &base)
{
    if (m_testControl)
        m_control->announce(0, base);
}

void LocalService::announceEnhancementHost(const QString &base)
{
    if (m_testControl)
        m_control->announce(1, base);
}

QJsonObject LocalService::lastParameters(const QString &route) const
{
    // Bytes that are empty or not JSON give a null document, whose object() is empty.
    return QJsonDocument::fromJson(m_control->lastParameters(route)).object();
}

int LocalService::requestCount(const QString &route) const
{
    return m_control->requestCount(route);
}

QHash<QByteArray, QByteArray> LocalService::lastParts(const QString &route) const
{
    return m_control->lastParts(route);
}
