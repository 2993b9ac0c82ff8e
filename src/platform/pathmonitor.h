#pragma once

#include <QList>
#include <functional>

// The kinds of network interface a path can use.
enum class InterfaceKind { wifi, cellular, wiredEthernet, loopback, other };

// One state of the device's network path: whether it is usable and which interfaces it uses.
struct NetworkPath {
    bool satisfied = false;
    QList<InterfaceKind> interfaces;
    bool operator==(const NetworkPath &) const = default;
};

// The platform's network path monitor. The handler runs on the monitor's own thread, once with
// the current path after start and then once per change.
class PathMonitor {
public:
    using Handler = std::function<void(const NetworkPath &)>;
    virtual ~PathMonitor() = default;
    // Starts monitoring, or, when already running, replaces the handler and reports again.
    virtual void start(Handler handler) = 0;
};
