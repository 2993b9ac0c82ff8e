#pragma once

#include "deploymentsettings.h"

#include <QStringList>
#include <memory>

class HttpClient;
class LaunchServices;
class NetworkOpera;
class PreferencesStore;
class StableDiffusion;

// The application's launch: marks the launch, configures the platform services, discovers the
// service endpoints, starts the connectivity monitor and calls the social SDK's launch hook.
class AppDelegate {
public:
    // The service client sends through http.
    AppDelegate(DeploymentSettings settings, std::shared_ptr<HttpClient> http,
                PreferencesStore &preferences, StableDiffusion &service, NetworkOpera &network,
                LaunchServices &launchServices);

    // The launch steps, in order. Always succeeds.
    bool didFinishLaunching(const QStringList &launchOptions);

private:
    DeploymentSettings m_settings;
    std::shared_ptr<HttpClient> m_http;
    PreferencesStore &m_preferences;
    StableDiffusion &m_service;
    NetworkOpera &m_network;
    LaunchServices &m_launchServices;
};
