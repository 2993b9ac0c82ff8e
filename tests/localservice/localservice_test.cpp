#include "localservice.h"

#include <gtest/gtest.h>
#include <httplib.h>

// stop() must end the service at any moment after start(), including before its listen loop
// has begun; a stop that is ignored leaves the join waiting forever (the test then times out).
TEST(LocalServiceLifecycle, StopRightAfterStartAlwaysReturnsAndClosesThePort)
{
    const DeploymentSettings settings =
        DeploymentSettings::generateLocal(QStringLiteral("http://127.0.0.1"));
    for (int round = 0; round < 300; ++round) {
        auto service = LocalService::start(settings);
        ASSERT_TRUE(service);
        const quint16 port = service->port();
        service->stop();
        service->stop(); // a second stop is harmless
        httplib::Client client("127.0.0.1", port);
        client.set_connection_timeout(1, 0);
        ASSERT_FALSE(client.Get("/endpoint/dreamloom/")) << "round " << round;
    }
    for (int round = 0; round < 100; ++round)
        LocalService::start(settings).reset(); // the destructor stops as well
}

TEST(LocalServiceLifecycle, StopAfterServingEndsTheService)
{
    auto service =
        LocalService::start(DeploymentSettings::generateLocal(QStringLiteral("http://127.0.0.1")));
    ASSERT_TRUE(service);
    httplib::Client client("127.0.0.1", service->port());
    const auto answer = client.Get("/endpoint/dreamloom/");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    service->stop();
    EXPECT_FALSE(client.Get("/endpoint/dreamloom/"));
}
