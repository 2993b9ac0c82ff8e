/*
 * Connects each scene to the services: on connecting it starts endpoint discovery and the network
 * monitor, and it hands the first opened URL to the launch services with "annotation".
 */
#include "scenedelegate.h"

#include "launchservices.h"
#include "networkopera.h"
#include "stablediffusion.h"

SceneDelegate::SceneDelegate(StableDiffusion &service, NetworkOpera &network,
                             LaunchServices &launchServices)
    : m_service(service), m_network(network), m_launchServices(launchServices)
{
}

void SceneDelegate::sceneWillConnect()
{
    m_service.discoverHosts();
    m_network.start();
}

void SceneDelegate::openUrlContexts(const QList<QUrl> &urls)
{
    if (urls.isEmpty() || urls.first().isEmpty())
        return;
    m_launchServices.socialOpenUrl(urls.first(), QStringLiteral("annotation"));
}
