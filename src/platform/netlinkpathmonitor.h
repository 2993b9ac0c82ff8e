#pragma once

#include "pathmonitor.h"

#include <QByteArray>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>
#include <utility>
#include <vector>

// PathMonitor over Linux rtnetlink: listens for link, address and route changes on its own
// thread and reports the path of the default routes. A path is satisfied when a default route
// leaves through an interface that is up, has carrier and holds a global address of the route's
// family; the interfaces of those routes are the ones it uses. The monitor works in the network
// namespace of the thread that first calls start().
class NetlinkPathMonitor : public PathMonitor {
public:
    NetlinkPathMonitor();
    ~NetlinkPathMonitor() override;
    NetlinkPathMonitor(const NetlinkPathMonitor &) = delete;
    NetlinkPathMonitor &operator=(const NetlinkPathMonitor &) = delete;

    void start(Handler handler) override;

    // What the kernel says about one network interface.
    struct Link {
        int index = 0;
        unsigned short type = 0; // ARPHRD_*
        unsigned flags = 0;      // IFF_*
        QByteArray devType;      // the driver's DEVTYPE, e.g. "wlan" or "wwan"; may be empty
    };
    using FamilyLink = std::pair<int, int>; // address family, interface index
    struct Snapshot {
        std::vector<Link> links;
        std::set<FamilyLink> defaultRoutes;   // main-table unicast default routes
        std::set<FamilyLink> globalAddresses; // addresses of global scope
    };
    static InterfaceKind kindOf(const Link &link);
    static NetworkPath pathOf(const Snapshot &snapshot);

private:
    void run(int eventSocket);
    void wake();

    std::mutex m_mutex;
    Handler m_handler;
    bool m_reportAgain = false;
    std::atomic<bool> m_stopping{false};
    int m_wakeFd = -1;
    std::thread m_thread;
};
