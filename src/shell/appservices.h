#pragma once

#include "deploymentsettings.h"

#include <QString>
#include <chrono>
#include <memory>
#include <optional>

class LocalService;

// What the app runs against: the settings of a deployment file, or, without one, an embedded
// local service on a free loopback port with fresh keys that is its own configuration host.
class AppServices {
public:
    // Reads the deployment file, or starts the embedded service, forwarding to the image engine
    // at backendUrl when given, and pausing stagePause after each stage of a picture it draws.
    // On failure returns nothing and sets error (naming the bad field of a deployment file;
    // never a key).
    static std::unique_ptr<AppServices> start(const std::optional<QString> &deploymentFile,
                                              QString *error,
                                              const std::optional<QString> &backendUrl = {},
                                              std::chrono::milliseconds stagePause = {});
    ~AppServices();

    const DeploymentSettings &settings() const { return m_settings; }
    // The embedded service, or null when a deployment file is used.
    LocalService *localService() const { return m_local.get(); }

private:
    AppServices() = default;

    DeploymentSettings m_settings;
    std::unique_ptr<LocalService> m_local;
};
