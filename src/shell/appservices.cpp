#include "appservices.h"

#include "localservice.h"

AppServices::~AppServices() = default;

std::unique_ptr<AppServices> AppServices::start(const std::optional<QString> &deploymentFile,
                                                QString *error,
                                                const std::optional<QString> &backendUrl,
                                                std::chrono::milliseconds stagePause)
{
    std::unique_ptr<AppServices> services(new AppServices);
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
    // The service reads only the keys and "jti"; it becomes the configuration host once it
    // knows its port.
    services->m_settings = DeploymentSettings::generateLocal(QString());
    QString reason;
    LocalService::Options options;
    options.stagePause = stagePause;
    if (backendUrl) {
        options.backend = BackendSettings::fromUrl(*backendUrl, &reason);
        if (!options.backend) {
            *error = QStringLiteral("The --backend address is refused: ") + reason;
            return nullptr;
        }
    }
    services->m_local = LocalService::start(services->m_settings, options, &reason);
    if (!services->m_local) {
        *error = QStringLiteral("The embedded generation service did not start: ") + reason;
        return nullptr;
    }
    services->m_settings.configHost = services->m_local->baseUrl();
    return services;
}
