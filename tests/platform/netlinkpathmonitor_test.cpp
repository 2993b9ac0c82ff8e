// The path a set of links, addresses and default routes makes.
#include "netlinkpathmonitor.h"

#include <gtest/gtest.h>
#include <net/if.h> // before the linux header
#include <linux/if_arp.h>
#include <sys/socket.h>

namespace {
using Link = NetlinkPathMonitor::Link;
using Kind = InterfaceKind;
// Carrier means both up and running; wiredNoCarrier below has only IFF_UP.
constexpr unsigned upRunning = IFF_UP | IFF_RUNNING;

// Each link is an index, an ARP hardware type, flags and a fourth value, which is "wlan" or "wwan"
// for the wireless and cellular links and empty otherwise.
const Link loopback{1, ARPHRD_LOOPBACK, upRunning | IFF_LOOPBACK, {}};
const Link wired{2, ARPHRD_ETHER, upRunning, {}};
const Link wifi{3, ARPHRD_ETHER, upRunning, "wlan"};
const Link cellular{4, ARPHRD_RAWIP, upRunning, "wwan"};
const Link tunnel{5, ARPHRD_NONE, upRunning, {}};
const Link wiredNoCarrier{6, ARPHRD_ETHER, IFF_UP, {}};
} // namespace

TEST(NetlinkPathMonitorTest, PathUsesUpLinksWithDefaultRouteAndGlobalAddress)
{
    struct Case {
        const char *what;
        // A snapshot holds the links, then default routes as (family, index), then addresses as
        // (family, index).
        NetlinkPathMonitor::Snapshot snapshot;
        NetworkPath path;
    };
    // A link counts only if it has carrier, is not loopback, and has both a default route and an
    // address of the same family. Usable links are listed in link order: an Ethernet type with
    // "wlan" is wifi, raw IP with "wwan" is cellular, and ARPHRD_NONE is other.
    const Case cases[] = {
        {"nothing", {{loopback}, {}, {}}, {false, {}}},
        {"loopback only", {{loopback}, {{AF_INET, 1}}, {{AF_INET, 1}}}, {false, {}}},
        {"wired", {{loopback, wired}, {{AF_INET, 2}}, {{AF_INET, 2}}}, {true, {Kind::wiredEthernet}}},
        {"wired, IPv6 only", {{wired}, {{AF_INET6, 2}}, {{AF_INET6, 2}}}, {true, {Kind::wiredEthernet}}},
        {"route without address", {{wired}, {{AF_INET, 2}}, {}}, {false, {}}},
        {"address of the other family", {{wired}, {{AF_INET6, 2}}, {{AF_INET, 2}}}, {false, {}}},
        {"no carrier", {{wiredNoCarrier}, {{AF_INET, 6}}, {{AF_INET, 6}}}, {false, {}}},
        {"address without route", {{wired}, {}, {{AF_INET, 2}}}, {false, {}}},
        {"wifi and cellular",
         {{wifi, cellular}, {{AF_INET, 3}, {AF_INET, 4}}, {{AF_INET, 3}, {AF_INET, 4}}},
         {true, {Kind::wifi, Kind::cellular}}},
        {"tunnel", {{tunnel}, {{AF_INET, 5}}, {{AF_INET, 5}}}, {true, {Kind::other}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(NetlinkPathMonitor::pathOf(c.snapshot), c.path) << c.what;
}
