#pragma once

#include <QList>
#include <QUrl>

class LaunchServices;
class NetworkOpera;
class StableDiffusion;

// A window (scene) of the application: each connection discovers the service endpoints and
// starts the connectivity monitor again; opened URLs go to the social SDK.
class SceneDelegate {
public:
    SceneDelegate(StableDiffusion &service, NetworkOpera &network, LaunchServices &launchServices);

    void sceneWillConnect();
    // Passes the first URL to the social SDK's URL-open hook; no URL does nothing.
    void openUrlContexts(const QList<QUrl> &urls);

private:
    StableDiffusion &m_service;
    NetworkOpera &m_network;
    LaunchServices &m_launchServices;
};
