#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>
#include <mutex>

// Desktop stand-ins for the analytics service and the social SDK's hooks. The app calls them
// only at launch and when a URL is opened and relies on nothing they return; here they just
// record each call, so the call points can be checked.
class LaunchServices {
public:
    static LaunchServices &shared();

    // The analytics service's configuration, made together with the attestation provider's.
    void configureAnalytics();
    // The social SDK's launch hook with the launch options.
    void socialLaunch(const QStringList &options);
    // The social SDK's URL-open hook.
    void socialOpenUrl(const QUrl &url, const QString &annotation);

    // Every call so far, as "analytics.configure", "social.launch" or "social.openUrl <url>".
    QStringList calls() const;
    void resetCalls();

private:
    void record(const QString &call);

    mutable std::mutex m_mutex;
    QStringList m_calls;
};
