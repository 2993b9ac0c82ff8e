#pragma once

#include "pathmonitor.h"

#include <QObject>
#include <atomic>
#include <memory>
#include <optional>

// Whether the device is connected and over which kind of link, as the platform's path monitor
// last reported. Written on the monitor's thread, readable from any thread; each report is also
// announced by pathReported, which receivers on another thread get queued.
class NetworkOpera : public QObject {
    Q_OBJECT
public:
    enum class ConnectionType { wifi, cellular, ethernet, unknown };

    static NetworkOpera &shared(); // over the netlink monitor
    explicit NetworkOpera(std::unique_ptr<PathMonitor> monitor);

    // Starts the monitor (again: reinstalls the handler, which reports the current path).
    void start();
    // Asked before the monitor's first report (which comes as soon as it has read the path), it
    // waits a moment for that report rather than calling the device offline.
    bool isConnected() const;
    std::optional<ConnectionType> connectionType() const; // absent until the first report

    // Wi-Fi before cellular before wired Ethernet; any other interface or none is unknown.
    static ConnectionType typeOf(const NetworkPath &path);

signals:
    // The monitor reported a path (emitted on the monitor's thread, after the state changed).
    void pathReported(bool connected);

private:
    // Connection and type in one value, so a reader never sees half of an update:
    // bit 0 connected, bits 1.. the type + 1 (0 = absent).
    std::atomic<unsigned> m_state{0};
    std::atomic<bool> m_started{false};
    std::unique_ptr<PathMonitor> m_monitor; // after m_state: stopped before it goes
};
