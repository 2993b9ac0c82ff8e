#include "urlopener.h"

#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>

namespace {
std::mutex standardMutex;
std::shared_ptr<UrlOpener> &standardSlot()
{
    static std::shared_ptr<UrlOpener> slot;
    return slot;
}
} // namespace

std::shared_ptr<UrlOpener> UrlOpener::standard()
{
    std::lock_guard lock(standardMutex);
    if (!standardSlot())
        standardSlot() = std::make_shared<DesktopUrlOpener>();
    return standardSlot();
}

void UrlOpener::setStandard(std::shared_ptr<UrlOpener> opener)
{
    std::lock_guard lock(standardMutex);
    standardSlot() = std::move(opener);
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
