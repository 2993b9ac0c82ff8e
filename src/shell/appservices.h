#pragma once

#include "backends.h"
#include "deploymentsettings.h"

#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

class DeferredHttpClient;
class HttpClient;
class LocalService;

// What the app runs against: the settings of a deployment file, or, without one, an embedded
// local service on a free loopback port with fresh keys that is its own configuration host.
// The settings are known at once; the embedded service and the HTTP client come with the
// backends (attach), and requests sent before wait for them.
class AppServices {
public:
    // Obtains the backends on a worker thread (loads their libraries); on failure returns
    // null and sets error.
    using BackendsLoader = std::function<const Backends *(QString *error)>;

    // Reads the deployment file, or listens for the embedded service (which serves from
    // attach on), forwarding to the image engine at backendUrl when given, and pausing
    // stagePause after each stage of a picture it draws. On failure returns nothing and sets
    // error (naming the bad field of a deployment file; never a key).
    static std::unique_ptr<AppServices> start(const std::optional<QString> &deploymentFile,
                                              QString *error,
                                              const std::optional<QString> &backendUrl = {},
                                              std::chrono::milliseconds stagePause = {});
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    const DeploymentSettings &settings() const { return m_settings; }
    // The client for every request of the app: it holds them until the backends are attached.
    std::shared_ptr<HttpClient> httpClient() const;

    // Starts the embedded service (without a deployment file) and makes the HTTP client, now.
    // On failure returns false and sets error; the held requests end without a response.
    bool attach(const Backends &backends, QString *error);
    // The same in the background: load runs on a worker thread, and so does starting the
    // service; the rest follows on the main thread. A failure is logged.
    void attachInBackground(BackendsLoader load);

    // The embedded service, or null when a deployment file is used or until it is attached.
    LocalService *localService() const { return m_local.get(); }

private:
    AppServices();
    // Finishes an attachment on the main thread: the HTTP client from backends, or, without
    // them, the end of the held requests.
    bool finish(const Backends *backends, Backends::Service local);

    DeploymentSettings m_settings;
    // Without a deployment file: how the service is to be started, on the socket bound for it.
    std::optional<LocalServiceOptions> m_serviceOptions;
    Backends::Service m_local;
    std::shared_ptr<DeferredHttpClient> m_http;
    std::thread m_loader;
    std::unique_ptr<QObject> m_receiver; // receives the background attachment's result
};
