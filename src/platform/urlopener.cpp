/*
 * Decides whether a URL scheme has a default desktop handler by asking a lookup, which is xdg-mime
 * unless another is given. Each answer is cached per lower-cased scheme, and URLs are opened
 * through QDesktopServices only for schemes found handled.
 */
#include "urlopener.h"

#include "standardservice.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {
StandardService<UrlOpener> standardOpener;
} // namespace

std::shared_ptr<UrlOpener> UrlOpener::standard()
{
    return standardOpener.get([] { return std::make_shared<DesktopUrlOpener>(); });
}

void UrlOpener::setStandard(std::shared_ptr<UrlOpener> opener)
{
    standardOpener.set(std::move(opener));
}

DesktopUrlOpener::DesktopUrlOpener(HandlerLookup lookup) : m_lookup(std::move(lookup))
{
    if (!m_lookup)
        m_lookup = &DesktopUrlOpener::xdgHandler;
}

QString DesktopUrlOpener::xdgHandler(const QString &scheme)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return {};
    QProcess process;
    process.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"),
                            QStringLiteral("x-scheme-handler/") + scheme});
    // A missing xdg-mime, or one that runs past three seconds, crashes or exits with an error,
    // reads as no handler.
    if (!process.waitForFinished(3000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

bool DesktopUrlOpener::canOpen(const QString &scheme) const
{
    const QString key = scheme.toLower();
    {
        std::lock_guard lock(m_mutex);
        if (const auto known = m_known.constFind(key); known != m_known.cend())
            return *known;
    }
    // The lookup runs outside the lock, so two threads may look up one scheme at once, and the
    // later insert wins. Negative answers are cached too, so a handler installed later is never
    // seen by this object.
    const bool handled = !m_lookup(key).isEmpty();
    std::lock_guard lock(m_mutex);
    m_known.insert(key, handled);
    return handled;
}

bool DesktopUrlOpener::open(const QUrl &url)
{
    // QDesktopServices reports only that it started the opener, not that anything took the URL.
    return url.isValid() && canOpen(url.scheme()) && QDesktopServices::openUrl(url);
}
