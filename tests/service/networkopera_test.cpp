// The connection type rule and the netlink-fed monitor in a network namespace of its own.
#include "eventloop.h"
#include "netnsfixture.h"
#include "networkopera.h"
#include "netlinkpathmonitor.h"

#include <QThread>
#include <gtest/gtest.h>
#include <thread>

using Type = NetworkOpera::ConnectionType;
using Kind = InterfaceKind;

TEST(NetworkOperaTest, TypeFollowsWifiThenCellularThenEthernet)
{
    const std::pair<QList<Kind>, Type> cases[] = {
        {{Kind::wifi}, Type::wifi},
        {{Kind::cellular, Kind::wifi}, Type::wifi},
        {{Kind::wiredEthernet, Kind::cellular}, Type::cellular},
        {{Kind::wiredEthernet}, Type::ethernet},
        {{Kind::loopback}, Type::unknown},
        {{Kind::other}, Type::unknown},
        {{}, Type::unknown},
    };
    for (const auto &[interfaces, type] : cases) {
        EXPECT_EQ(NetworkOpera::typeOf({true, interfaces}), type);
        EXPECT_EQ(NetworkOpera::typeOf({false, interfaces}), type);
    }
}

// A monitor that takes a while to read the path: its first report comes well after start.
class SlowPathMonitor : public PathMonitor {
public:
    ~SlowPathMonitor() override { m_thread.join(); }
    void start(Handler handler) override
    {
        m_thread = std::thread([handler = std::move(handler)] {
            QThread::msleep(200);
            handler({true, {InterfaceKind::wifi}});
        });
    }

private:
    std::thread m_thread;
};

// A request that fails at once must not be told "offline" only because the path was not read yet.
TEST(NetworkOperaTest, AQuestionBeforeTheFirstReportWaitsForIt)
{
    NetworkOpera opera(std::make_unique<SlowPathMonitor>());
    opera.start();
    EXPECT_TRUE(opera.isConnected());
    EXPECT_EQ(opera.connectionType(), Type::wifi);
}

class NetworkOperaInNamespace : public NetnsFixture {};

TEST_F(NetworkOperaInNamespace, FollowsTheDefaultRoute)
{
    NetworkOpera opera(std::make_unique<NetlinkPathMonitor>());
    // Each report reaches a receiver on the main thread, queued.
    QObject receiver;
    QList<bool> reports;
    QObject::connect(&opera, &NetworkOpera::pathReported, &receiver, [&](bool connected) {
        EXPECT_EQ(QThread::currentThread(), receiver.thread());
        reports.append(connected);
    });
    EXPECT_FALSE(opera.isConnected());
    EXPECT_EQ(opera.connectionType(), std::nullopt);

    inNamespace([&] { opera.start(); });
    ASSERT_TRUE(eventually([&] { return opera.connectionType() == Type::unknown; }));
    EXPECT_FALSE(opera.isConnected());

    ip("link add veth0 type veth peer name veth1");
    ip("addr add 10.77.0.2/24 dev veth0");
    ip("link set veth0 up");
    ip("link set veth1 up");
    ip("route add default via 10.77.0.1");
    EXPECT_TRUE(eventually([&] { return opera.isConnected(); }));
    EXPECT_EQ(opera.connectionType(), Type::ethernet);

    ip("route del default");
    EXPECT_TRUE(eventually([&] { return !opera.isConnected(); }));
    EXPECT_EQ(opera.connectionType(), Type::unknown);
    EXPECT_TRUE(waitUntil([&] { return reports == QList<bool>{false, true, false}; })) << reports.size();
}
