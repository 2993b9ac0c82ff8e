#include "launchservices.h"

LaunchServices &LaunchServices::shared()
{
    static LaunchServices services;
    return services;
}

void LaunchServices::configureAnalytics()
{
    record(QStringLiteral("analytics.configure"));
}

void LaunchServices::socialLaunch(const QStringList &)
{
    record(QStringLiteral("social.launch"));
}

void LaunchServices::socialOpenUrl(const QUrl &url, const QString &)
{
    record(QStringLiteral("social.openUrl ") + url.toString());
}

// Returns a copy taken under the lock, so the caller's list stays as it was when later calls are
// recorded.
QStringList LaunchServices::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void LaunchServices::resetCalls()
{
    std::lock_guard lock(m_mutex);
    m_calls.clear();
}

void LaunchServices::record(const QString &call)
{
    std::lock_guard lock(m_mutex);
    m_calls.append(call);
}
