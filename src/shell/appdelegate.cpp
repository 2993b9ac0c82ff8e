#include "appdelegate.h"

#include "desktopattestationprovider.h"
#include "launchservices.h"
#include "networkopera.h"
#include "preferencekeys.h"
#include "preferencesstore.h"
#include "stablediffusion.h"

AppDelegate::AppDelegate(DeploymentSettings settings, std::shared_ptr<HttpClient> http,
                         PreferencesStore &preferences, StableDiffusion &service,
                         NetworkOpera &network, LaunchServices &launchServices)
    : m_settings(std::move(settings)), m_http(std::move(http)), m_preferences(preferences),
      m_service(service), m_network(network), m_launchServices(launchServices)
{
}

bool AppDelegate::didFinishLaunching(const QStringList &launchOptions)
{
    // Written once: rewriting an unchanged file would cost every start a durable write.
    if (!m_preferences.flag(PreferenceKeys::ev, false)) {
        m_preferences.setValue(PreferenceKeys::ev, true);
        m_preferences.sync();
    }

    // Analytics and app attestation are configured together.
    m_launchServices.configureAnalytics();
    m_service.configure(m_settings, m_http,
                        std::make_shared<DesktopAttestationProvider>(m_settings.attestationKey));

    m_service.discoverHosts();
    m_network.start();
    // The window forces the dark style itself (Main.qml).
    m_launchServices.socialLaunch(launchOptions);
    return true;
}
