/*
 * Sets up what the app talks to in two phases. start either reads a deployment file, or binds a
 * loopback socket, records its address as the configuration host and keeps the options for
 * starting the service. Later, attach or attachInBackground starts the embedded service on that
 * socket, and finish gives the deferred HTTP client its real client or ends its held requests. The
 * options are taken out with std::exchange, so only one path closes the socket: the destructor
 * when no attachment took them, or the attachment code when loading or starting fails.
 */
#include "appservices.h"

#include "deferredhttpclient.h"
#include "handoff.h"
#include "localservice.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {
// A TCP socket listening on the loopback address at port (0: a free one), and the port it got;
// -1 (and errno) on failure.
int listenOnLoopback(quint16 port, quint16 *bound)
{
    // SOCK_CLOEXEC keeps the descriptor from passing into programs started by exec.
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return -1;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // length is both input and output for getsockname; with port 0 the kernel picks a free port on
    // bind, and getsockname reads back the one it chose.
    socklen_t length = sizeof(address);
    if (::bind(socket, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0 ||
        ::listen(socket, SOMAXCONN) != 0 ||
        ::getsockname(socket, reinterpret_cast<sockaddr *>(&address), &length) != 0) {
        // close may overwrite errno, so the failure's errno is saved and restored for the caller's
        // strerror.
        const int reason = errno;
        ::close(socket);
        errno = reason;
        return -1;
    }
    *bound = ntohs(address.sin_port);
    return socket;
}

// Starts the embedded service when there is one to start (options); false, with error, when
// it does not start, and then its socket is closed.
bool startEmbedded(const Backends &backends, const DeploymentSettings &settings,
                   const std::optional<LocalServiceOptions> &options, Backends::Service *service,
                   QString *error)
{
    // With a deployment file there are no options and nothing to start, which counts as success.
    if (!options)
        return true;
    QString reason;
    *service = backends.startService(settings, *options, &reason);
    // A Service that tests false means the start failed; no service took the socket, so it is
    // closed here.
    if (*service)
        return true;
    ::close(options->listeningSocket);
    *error = QStringLiteral("The embedded generation service did not start: ") + reason;
    return false;
}
} // namespace

AppServices::AppServices()
    : m_local(nullptr, nullptr), m_http(std::make_shared<DeferredHttpClient>()),
      m_receiver(std::make_unique<QObject>())
{
}

AppServices::~AppServices()
{
    // The background thread captures this, so it must end before the members it uses are
    // destroyed.
    if (m_loader.joinable())
        m_loader.join();
    // Options still held here mean the service was never started, so nothing else will close its
    // bound socket.
    if (m_serviceOptions)
        ::close(m_serviceOptions->listeningSocket);
}

std::unique_ptr<AppServices> AppServices::start(const std::optional<QString> &deploymentFile,
                                                QString *error,
                                                const std::optional<QString> &backendUrl,
                                                std::chrono::milliseconds stagePause)
{
    std::unique_ptr<AppServices> services(new AppServices);
    // A deployment file replaces the embedded service: no socket is bound and no options are kept,
    // so attaching only makes the HTTP client.
    if (deploymentFile) {
        QString reason;
        auto settings = DeploymentSettings::fromFile(*deploymentFile, &reason);
        if (!settings) {
            *error = QStringLiteral("The deployment file %1 is refused: %2").arg(*deploymentFile, reason);
            return nullptr;
        }
        services->m_settings = *settings;
        return services;
    }
    // The service reads only the keys and "jti"; it is the configuration host, on the socket
    // bound here, so that its address is known before it runs (clients wait in the backlog).
    services->m_settings = DeploymentSettings::generateLocal(QString());
    LocalServiceOptions options;
    options.stagePause = stagePause;
    if (backendUrl) {
        QString reason;
        options.backend = BackendSettings::fromUrl(*backendUrl, &reason);
        if (!options.backend) {
            *error = QStringLiteral("The --backend address is refused: ") + reason;
            return nullptr;
        }
    }
    quint16 port = 0;
    // options.port is normally 0, so a free port is taken; binding now means the configuration
    // host below names the real port before the service runs.
    options.listeningSocket = listenOnLoopback(options.port, &port);
    if (options.listeningSocket < 0) {
        *error = QStringLiteral("The embedded generation service did not start: cannot listen on %1: %2")
                     .arg(options.host, QString::fromLocal8Bit(std::strerror(errno)));
        return nullptr;
    }
    services->m_settings.configHost = QStringLiteral("http://%1:%2").arg(options.host).arg(port);
    services->m_serviceOptions = std::move(options);
    return services;
}

std::shared_ptr<HttpClient> AppServices::httpClient() const
{
    return m_http;
}

bool AppServices::attach(const Backends &backends, QString *error)
{
    Backends::Service local(nullptr, nullptr);
    // m_serviceOptions is left empty, so the destructor will not close a socket that startEmbedded
    // now either hands to the service or closes itself.
    const bool started = startEmbedded(backends, m_settings, std::exchange(m_serviceOptions, {}),
                                       &local, error);
    return finish(started ? &backends : nullptr, std::move(local));
}

void AppServices::attachInBackground(BackendsLoader load)
{
    // settings and options are copied into the thread, so the worker reads no member that the main
    // thread might change; only the result is posted back to receiver.
    m_loader = std::thread([receiver = m_receiver.get(), this, load = std::move(load),
                            settings = m_settings, options = std::exchange(m_serviceOptions, {})] {
        QString error;
        const Backends *backends = load(&error);
        // Without backends the service cannot start, so nothing else will close its socket.
        if (!backends && options)
            ::close(options->listeningSocket);
        // Held through a shared_ptr so the callback posted to the main thread can carry the
        // started service across.
        auto local = std::make_shared<Backends::Service>(nullptr, nullptr);
        if (backends && !startEmbedded(*backends, settings, options, local.get(), &error))
            backends = nullptr;
        // Runs unless this object has gone, which waits for this thread first.
        postTo(receiver, [this, backends, local, error] {
            if (!finish(backends, std::move(*local)))
                qWarning("%s", qPrintable(error));
        });
    });
}

bool AppServices::finish(const Backends *backends, Backends::Service local)
{
    // Without backends, the deferred client ends the requests it is holding.
    if (!backends) {
        m_http->fail();
        return false;
    }
    m_local = std::move(local);
    m_http->setClient(backends->makeHttpClient());
    return true;
}
