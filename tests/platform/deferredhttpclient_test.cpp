// The client that holds requests until the real one is there, with libcurl's client and the
// real local service behind it.
#include "curlhttpclient.h"
#include "deferredhttpclient.h"
#include "eventloop.h"
#include "localservice.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {
// What a request reported: how often, and the last outcome.
struct Outcome {
    int reports = 0;
    std::optional<HttpResponse> response;
};

HttpCompletion recordInto(Outcome &outcome)
{
    return [&outcome](std::optional<HttpResponse> response) {
        ++outcome.reports;
        outcome.response = std::move(response);
    };
}

// Runs the deliveries queued so far, so that a second report or a dropped one would show.
void settle()
{
    QCoreApplication::processEvents();
}
} // namespace

TEST(DeferredHttpClientTest, HandsHeldRequestsOnInOrderAndKeepsTheClientsContract)
{
    const DeploymentSettings settings = DeploymentSettings::generateLocal({});
    auto service = LocalService::start(settings);
    ASSERT_TRUE(service);
    const HttpRequest hostRequest{HttpRequest::Method::Get, service->baseUrl() + "/endpoint/dreamloom/"};

    DeferredHttpClient client;
    Outcome first, second, cancelled, contextGone, cancelledLater;
    client.send(hostRequest, nullptr, recordInto(first));
    client.send(hostRequest, nullptr, recordInto(second));
    client.send(hostRequest, nullptr, recordInto(cancelled))->cancel();
    auto context = std::make_unique<QObject>();
    client.send(hostRequest, context.get(), recordInto(contextGone));
    context.reset();
    const auto later = client.send(hostRequest, nullptr, recordInto(cancelledLater));
    EXPECT_EQ(cancelled.reports, 0) << "reported from inside cancel";
    settle();
    EXPECT_EQ(first.reports + second.reports, 0) << "answered without a client";
    EXPECT_EQ(cancelled.reports, 1);
    EXPECT_EQ(cancelled.response, std::nullopt);

    client.setClient(std::make_shared<CurlHttpClient>());
    later->cancel(); // now the real transfer's
    ASSERT_TRUE(waitUntil([&] { return first.reports && second.reports && cancelledLater.reports; }));
    settle();
    for (const Outcome *answered : {&first, &second}) {
        EXPECT_EQ(answered->reports, 1);
        ASSERT_TRUE(answered->response);
        EXPECT_EQ(answered->response->body, service->baseUrl().toUtf8());
    }
    EXPECT_EQ(cancelledLater.reports, 1); // unanswered, unless the answer came first
    EXPECT_EQ(cancelled.reports, 1);
    EXPECT_EQ(contextGone.reports, 0);
}

TEST(DeferredHttpClientTest, WithoutAClientEndsEveryRequestUnansweredOnceOrDropsIt)
{
    Outcome held, after, dropped;
    {
        DeferredHttpClient client;
        client.send({HttpRequest::Method::Get, "http://127.0.0.1:1/"}, nullptr, recordInto(held));
        client.fail();
        const auto transfer = client.send({HttpRequest::Method::Get, "http://127.0.0.1:1/"}, nullptr,
                                          recordInto(after));
        EXPECT_EQ(held.reports + after.reports, 0) << "reported from inside the call";
        transfer->cancel();
        settle();

        DeferredHttpClient gone; // its held requests go with it
        gone.send({HttpRequest::Method::Get, "http://127.0.0.1:1/"}, nullptr, recordInto(dropped));
    }
    settle();
    for (const Outcome *ended : {&held, &after}) {
        EXPECT_EQ(ended->reports, 1);
        EXPECT_EQ(ended->response, std::nullopt);
    }
    EXPECT_EQ(dropped.reports, 0);
}
