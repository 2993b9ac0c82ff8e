/*
 * Reads links, addresses and routes through rtnetlink dumps, reduces them to a NetworkPath and
 * reports it from a thread of its own. start opens a socket subscribed to link, address and route
 * events and launches run. run dumps a snapshot over a second, unsubscribed socket, reports the
 * path when it changed, then sleeps in poll until an event arrives or the eventfd is woken. Events
 * only trigger the next dump. The destructor stops the thread through m_stopping and the eventfd.
 */
#include "netlinkpathmonitor.h"

#include <QFile>

#include <net/if.h> // before the linux headers, which then skip their own copies
#include <linux/if_arp.h>
#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <optional>

namespace {
// With groups 0 the socket gets only the answers to its own requests; other groups also subscribe
// it to those events.
int openNetlink(unsigned groups)
{
    const int fd = socket(AF_NETLINK, SOCK_RAW | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (fd < 0)
        return -1;
    sockaddr_nl address{};
    address.nl_family = AF_NETLINK;
    address.nl_groups = groups;
    if (bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Sends one dump request and hands every answer message to each; false when the dump failed.
template <typename Header>
bool dump(int fd, quint16 type, unsigned char family, const std::function<void(const nlmsghdr *)> &each)
{
    // Each Header type has its own counter; the sequence number lets the loop skip messages left
    // over from an earlier request.
    static std::atomic<quint32> lastSequence{0};
    struct {
        nlmsghdr header;
        Header body;
    } request{};
    request.header.nlmsg_len = NLMSG_LENGTH(sizeof(Header));
    request.header.nlmsg_type = type;
    request.header.nlmsg_flags = NLM_F_REQUEST | NLM_F_DUMP;
    request.header.nlmsg_seq = ++lastSequence;
    *reinterpret_cast<unsigned char *>(&request.body) = family; // every family field comes first
    if (send(fd, &request, request.header.nlmsg_len, 0) < 0)
        return false;
    // An answer can span several reads, each with several messages, so reading goes on until
    // NLMSG_DONE carries this request's number; an empty read or an error other than EINTR fails
    // the dump.
    alignas(nlmsghdr) char buffer[32768];
    for (;;) {
        ssize_t length = recv(fd, buffer, sizeof buffer, 0);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return false;
        for (auto *message = reinterpret_cast<const nlmsghdr *>(buffer); NLMSG_OK(message, length);
             message = NLMSG_NEXT(message, length)) {
            if (message->nlmsg_seq != request.header.nlmsg_seq)
                continue;
            if (message->nlmsg_type == NLMSG_DONE)
                return true;
            if (message->nlmsg_type == NLMSG_ERROR)
                return false;
            each(message);
        }
    }
}

// Calls each with every attribute of a message whose fixed header is Header.
template <typename Header>
void forEachAttribute(const nlmsghdr *message, const std::function<void(const rtattr *)> &each)
{
    // Attributes start after the fixed header rounded up to netlink alignment; length is the part
    // of the message left after it.
    auto *attribute = reinterpret_cast<const rtattr *>(
        reinterpret_cast<const char *>(NLMSG_DATA(message)) + NLMSG_ALIGN(sizeof(Header)));
    int length = int(message->nlmsg_len) - int(NLMSG_LENGTH(sizeof(Header)));
    for (; RTA_OK(attribute, length); attribute = RTA_NEXT(attribute, length))
        each(attribute);
}

QByteArray deviceType(const char *name)
{
    // The DEVTYPE= line gives the type after its eight-character prefix, so "DEVTYPE=wlan" yields
    // "wlan"; an unreadable file or a missing line yields empty.
    QFile uevent(QStringLiteral("/sys/class/net/%1/uevent").arg(QString::fromLocal8Bit(name)));
    if (!uevent.open(QIODevice::ReadOnly))
        return {};
    for (const QByteArray &line : uevent.readAll().split('\n')) {
        if (line.startsWith("DEVTYPE="))
            return line.mid(8);
    }
    return {};
}

std::optional<NetlinkPathMonitor::Snapshot> readSnapshot(int fd)
{
    NetlinkPathMonitor::Snapshot snapshot;
    const bool links = dump<ifinfomsg>(fd, RTM_GETLINK, AF_UNSPEC, [&](const nlmsghdr *message) {
        const auto *info = static_cast<const ifinfomsg *>(NLMSG_DATA(message));
        NetlinkPathMonitor::Link link{info->ifi_index, info->ifi_type, info->ifi_flags, {}};
        forEachAttribute<ifinfomsg>(message, [&](const rtattr *attribute) {
            if (attribute->rta_type == IFLA_IFNAME)
                link.devType = deviceType(static_cast<const char *>(RTA_DATA(attribute)));
        });
        snapshot.links.push_back(link);
    });
    const bool addresses = dump<ifaddrmsg>(fd, RTM_GETADDR, AF_UNSPEC, [&](const nlmsghdr *message) {
        const auto *address = static_cast<const ifaddrmsg *>(NLMSG_DATA(message));
        // Counts only universe-scope addresses whose duplicate address detection has neither
        // failed nor is still running.
        if (address->ifa_scope == RT_SCOPE_UNIVERSE && !(address->ifa_flags & (IFA_F_TENTATIVE | IFA_F_DADFAILED)))
            snapshot.globalAddresses.emplace(address->ifa_family, int(address->ifa_index));
    });
    auto onRoute = [&](const nlmsghdr *message) {
        const auto *route = static_cast<const rtmsg *>(NLMSG_DATA(message));
        // A default route has prefix length 0; blackhole, unreachable and other non-unicast routes
        // are skipped.
        if (route->rtm_dst_len != 0 || route->rtm_type != RTN_UNICAST)
            return;
        const unsigned unusable = RTNH_F_DEAD | RTNH_F_LINKDOWN;
        // rtm_table holds only eight bits, so an RTA_TABLE attribute, when present, overrides it
        // with the full number.
        unsigned table = route->rtm_table;
        std::vector<int> interfaces;
        // A single next hop comes as RTA_OIF and follows the route's flags; RTA_MULTIPATH lists
        // next hops with flags of their own, so dead or link-down hops are dropped one by one.
        forEachAttribute<rtmsg>(message, [&](const rtattr *attribute) {
            if (attribute->rta_type == RTA_TABLE)
                table = *static_cast<const quint32 *>(RTA_DATA(attribute));
            else if (attribute->rta_type == RTA_OIF && !(route->rtm_flags & unusable))
                interfaces.push_back(*static_cast<const int *>(RTA_DATA(attribute)));
            else if (attribute->rta_type == RTA_MULTIPATH) {
                auto *hop = static_cast<const rtnexthop *>(RTA_DATA(attribute));
                int left = int(RTA_PAYLOAD(attribute));
                for (; RTNH_OK(hop, left); left -= NLMSG_ALIGN(hop->rtnh_len), hop = RTNH_NEXT(hop)) {
                    if (!(hop->rtnh_flags & unusable))
                        interfaces.push_back(hop->rtnh_ifindex);
                }
            }
        });
        if (table != RT_TABLE_MAIN)
            return;
        for (int index : interfaces)
            snapshot.defaultRoutes.emplace(route->rtm_family, index);
    };
    const bool routes = dump<rtmsg>(fd, RTM_GETROUTE, AF_INET, onRoute) && dump<rtmsg>(fd, RTM_GETROUTE, AF_INET6, onRoute);
    // If any dump fails, the snapshot is discarded, so run reports nothing this round and keeps
    // its previous path.
    if (!links || !addresses || !routes)
        return std::nullopt;
    return snapshot;
}

// Reads until recv reports nothing queued, without looking at the messages, so the next poll
// blocks until new activity.
void drain(int fd)
{
    alignas(nlmsghdr) char buffer[8192];
    for (;;) {
        // An overrun (ENOBUFS) only means events were lost; the next dump reads the full state.
        if (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) < 0 && errno != EINTR && errno != ENOBUFS)
            return;
    }
}
} // namespace

// Loopback is tested first, and devType and the wireless types before ARPHRD_ETHER, so a device
// with the Ethernet type and DEVTYPE wlan or wwan is not counted as wired.
InterfaceKind NetlinkPathMonitor::kindOf(const Link &link)
{
    if (link.type == ARPHRD_LOOPBACK || (link.flags & IFF_LOOPBACK))
        return InterfaceKind::loopback;
    if (link.devType == "wlan" || link.type == ARPHRD_IEEE80211 || link.type == ARPHRD_IEEE80211_RADIOTAP)
        return InterfaceKind::wifi;
    if (link.devType == "wwan" || link.type == ARPHRD_RAWIP)
        return InterfaceKind::cellular;
    if (link.type == ARPHRD_ETHER)
        return InterfaceKind::wiredEthernet;
    return InterfaceKind::other;
}

// A link counts when it is up and running, is not loopback, and one family has both a default
// route and a global address on it; the break adds each link once. Example: a Wi-Fi link with an
// IPv4 default route but only an IPv6 global address does not count.
NetworkPath NetlinkPathMonitor::pathOf(const Snapshot &snapshot)
{
    NetworkPath path;
    for (const Link &link : snapshot.links) {
        const InterfaceKind kind = kindOf(link);
        if (kind == InterfaceKind::loopback || (link.flags & (IFF_UP | IFF_RUNNING)) != (IFF_UP | IFF_RUNNING))
            continue;
        for (int family : {AF_INET, AF_INET6}) {
            const FamilyLink route{family, link.index};
            if (snapshot.defaultRoutes.count(route) && snapshot.globalAddresses.count(route)) {
                path.satisfied = true;
                path.interfaces.append(kind);
                break;
            }
        }
    }
    return path;
}

NetlinkPathMonitor::NetlinkPathMonitor() = default;

// No thread means start never got a socket, so there is nothing to stop. m_stopping is set before
// the wake so that the woken loop sees it, and the eventfd is closed only after the join because
// the thread reads it until then.
NetlinkPathMonitor::~NetlinkPathMonitor()
{
    if (!m_thread.joinable())
        return;
    m_stopping = true;
    wake();
    m_thread.join();
    close(m_wakeFd);
}

// Once the thread runs, a further call only swaps the handler and sets m_reportAgain, so the next
// round reports even an unchanged path; the wake makes that round start now.
void NetlinkPathMonitor::start(Handler handler)
{
    std::lock_guard lock(m_mutex);
    m_handler = std::move(handler);
    if (m_thread.joinable()) {
        m_reportAgain = true;
        wake();
        return;
    }
    // Sockets and thread take the network namespace of the calling thread.
    const int eventSocket = openNetlink(RTMGRP_LINK | RTMGRP_IPV4_IFADDR | RTMGRP_IPV6_IFADDR |
                                        RTMGRP_IPV4_ROUTE | RTMGRP_IPV6_ROUTE);
    if (eventSocket < 0)
        return; // no rtnetlink here: nothing is ever reported
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_thread = std::thread([this, eventSocket] { run(eventSocket); });
}

void NetlinkPathMonitor::wake()
{
    const quint64 one = 1;
    [[maybe_unused]] const ssize_t written = write(m_wakeFd, &one, sizeof one);
}

// The first round dumps before any wait, so a report follows start at once. The handler is copied
// under the lock and called outside it, on this thread, so start can run meanwhile.
void NetlinkPathMonitor::run(int eventSocket)
{
    const int dumpSocket = openNetlink(0);
    std::optional<NetworkPath> last;
    while (!m_stopping) {
        Handler handler;
        bool force = false;
        {
            std::lock_guard lock(m_mutex);
            handler = m_handler;
            force = std::exchange(m_reportAgain, false);
        }
        if (const auto snapshot = readSnapshot(dumpSocket)) {
            const NetworkPath path = pathOf(*snapshot);
            if (force || path != last) {
                last = path;
                if (handler)
                    handler(path);
            }
        }
        pollfd sources[2] = {{eventSocket, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        if (poll(sources, 2, -1) < 0 && errno != EINTR)
            break;
        // Resets the eventfd counter; the read may find nothing, which is ignored. Then the
        // pending events are drained.
        quint64 count = 0;
        [[maybe_unused]] const ssize_t taken = read(m_wakeFd, &count, sizeof count);
        drain(eventSocket);
    }
    close(dumpSocket);
    close(eventSocket);
}
