#pragma once

#include <QHash>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <mutex>

// Hands a URL to the application that handles its scheme (browser, mail program).
class UrlOpener {
public:
    virtual ~UrlOpener() = default;
    // Whether an application is set up for the scheme ("mailto", "https").
    virtual bool canOpen(const QString &scheme) const = 0;
    // Opens url; false when no application took it.
    virtual bool open(const QUrl &url) = 0;

    // The opener the app uses: the desktop one unless one was set.
    static std::shared_ptr<UrlOpener> standard();
    static void setStandard(std::shared_ptr<UrlOpener> opener);
};

// The desktop's URL handlers (XDG): a scheme counts as handled when "xdg-mime" names a default
// application for it; opening goes through QDesktopServices.
class DesktopUrlOpener : public UrlOpener {
public:
    // The default application's desktop file for a scheme, empty for none.
    using HandlerLookup = std::function<QString(const QString &scheme)>;

    explicit DesktopUrlOpener(HandlerLookup lookup = {});

    bool canOpen(const QString &scheme) const override;
    bool open(const QUrl &url) override;

    // Asks xdg-mime for the default handler of "x-scheme-handler/<scheme>".
    static QString xdgHandler(const QString &scheme);

private:
    HandlerLookup m_lookup;
    mutable std::mutex m_mutex;
    mutable QHash<QString, bool> m_known; // answers so far, by scheme
};
