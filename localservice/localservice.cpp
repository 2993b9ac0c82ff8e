#include "localservice.h"

#include "resources.h"
#include "routetable.h"

#include <QDateTime>
#include <httplib.h>

namespace {
constexpr size_t MaxBodyBytes = 16 * 1024 * 1024;
constexpr int Workers = 4; // bounds the memory of requests served at once

double secondsSinceEpoch()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}
} // namespace

std::unique_ptr<LocalService> LocalService::start(const DeploymentSettings &settings, Options options, QString *error)
{
    std::unique_ptr<LocalService> service(new LocalService);
    service->m_testControl = options.testControl;
    service->m_resources = std::make_unique<Resources>(settings, secondsSinceEpoch);
    service->m_control = std::make_unique<TestControl>();
    service->m_server = std::make_unique<httplib::Server>();
    httplib::Server &server = *service->m_server;
    server.new_task_queue = [] { return new httplib::ThreadPool(Workers); };
    server.set_payload_max_length(MaxBodyBytes);
    server.set_read_timeout(10, 0);
    server.set_write_timeout(10, 0);
    server.set_tcp_nodelay(true);
    // Stopping waits for idle kept-alive connections to time out: keep that wait short.
    server.set_keep_alive_timeout(1);

    const std::string host = options.host.toStdString();
    const int port = options.port == 0 ? server.bind_to_any_port(host) : (server.bind_to_port(host, options.port) ? options.port : -1);
    if (port <= 0) {
        if (error)
            *error = QStringLiteral("cannot listen on %1 port %2").arg(options.host).arg(options.port);
        return nullptr;
    }
    service->m_port = quint16(port);
    const QString hostPart = options.host.contains(u':') ? QStringLiteral("[%1]").arg(options.host) : options.host;
    service->m_baseUrl = QStringLiteral("http://%1:%2").arg(hostPart).arg(port);

    LocalService *self = service.get();
    installRoutes(server, {*service->m_resources, *service->m_control, options.testControl, [self] { return self->m_baseUrl; }});
    service->m_thread = std::thread([&server] { server.listen_after_bind(); });
    return service;
}

LocalService::~LocalService()
{
    stop();
}

void LocalService::stop()
{
    if (m_server)
        m_server->stop();
    if (m_thread.joinable())
        m_thread.join();
}

void LocalService::queueFault(const QString &route, Fault fault, int count)
{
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

int LocalService::requestCount(const QString &route) const
{
    return m_control->requestCount(route);
}

QHash<QByteArray, QByteArray> LocalService::lastParts(const QString &route) const
{
    return m_control->lastParts(route);
}
