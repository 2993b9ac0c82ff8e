/*
 * Keeps the last path the monitor reported as one atomic word and answers from it on any thread.
 * start installs the handler that packs each report into that word and emits pathReported.
 * isConnected waits up to a second for the first report, but only once the monitor is started.
 */
#include "networkopera.h"

#include "netlinkpathmonitor.h"

#include <QDeadlineTimer>
#include <QThread>

NetworkOpera &NetworkOpera::shared()
{
    static NetworkOpera instance(std::make_unique<NetlinkPathMonitor>());
    return instance;
}

NetworkOpera::NetworkOpera(std::unique_ptr<PathMonitor> monitor) : m_monitor(std::move(monitor)) {}

void NetworkOpera::start()
{
    m_started = true;
    m_monitor->start([this](const NetworkPath &path) {
        // A connected Wi-Fi path packs as 1 | (0 + 1) << 1 = 3, and an unknown path that is not
        // connected packs as (3 + 1) << 1 = 8. Any report therefore leaves the word non-zero.
        m_state = unsigned(path.satisfied) | (unsigned(typeOf(path)) + 1) << 1;
        emit pathReported(path.satisfied);
    });
}

bool NetworkOpera::isConnected() const
{
    const QDeadlineTimer firstReport(1000);
    // Zero means no report has come yet. Before start there is nothing to wait for, so the answer
    // is false at once.
    while (m_started && m_state == 0 && !firstReport.hasExpired())
        QThread::msleep(1);
    return m_state & 1;
}

std::optional<NetworkOpera::ConnectionType> NetworkOpera::connectionType() const
{
    const unsigned type = m_state >> 1;
    if (type == 0)
        return std::nullopt;
    return ConnectionType(type - 1);
}

NetworkOpera::ConnectionType NetworkOpera::typeOf(const NetworkPath &path)
{
    for (auto [kind, type] : {std::pair{InterfaceKind::wifi, ConnectionType::wifi},
                              std::pair{InterfaceKind::cellular, ConnectionType::cellular},
                              std::pair{InterfaceKind::wiredEthernet, ConnectionType::ethernet}}) {
        if (path.interfaces.contains(kind))
            return type;
    }
    return ConnectionType::unknown;
}
