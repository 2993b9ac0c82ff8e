// The operators' routes: health while taking work, draining or without an engine; metrics that
// count answers and leak nothing of requests; draining that finishes held work and takes none.
#include "freeport.h"
#include "servicefixture.h"

#include <chrono>
#include <future>
#include <thread>

namespace {
// Returns a placeholder when no answer came back, so callers can search the text without
// dereferencing a null Result; the placeholder contains none of the metric lines being awaited, so
// a polling loop simply tries again.
std::string body(const httplib::Result &result)
{
    return result ? result->body : std::string("(no answer)");
}
} // namespace

class OperationsTest : public ServiceFixture
{
protected:
    // Keeps every fixture option and adds a drainRequested hook that only counts calls, so the
    // drain route test can tell whether a request reached the hook.
    LocalService::Options serviceOptions() const override
    {
        LocalService::Options options = ServiceFixture::serviceOptions();
        options.drainRequested = [this] { ++drainRequests; };
        return options;
    }

    // Mutable because the lambda that changes it is created in a const method; atomic because the
    // hook may run on a service thread while the test body reads the count.
    mutable std::atomic<int> drainRequests = 0;
};

TEST_F(OperationsTest, MetricsCountAnswersByRouteAndLeakNothingOfTheRequests)
{
    QJsonObject parameters = generationParameters();
    parameters["prompt"] = "a very distinctive zebra lantern";
    ASSERT_EQ(textToImage(parameters)->status, 200);
    // The unknown path carries a distinctive word on purpose: the metrics check below expects it
    // to be counted under route="other" with its text left out.
    ASSERT_EQ(client->Get("/no/such/secret-path")->status, 404);
    const auto health = client->Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 200);
    EXPECT_EQ(health->body, "ok\n");

    // An answer is counted once it has been written, which the client may see first: ask again
    // until the answers above are in.
    const auto counted = [](const std::string &text) {
        return text.find("{route=\"/txt2img\"} 1\n") != std::string::npos &&
               text.find("{route=\"other\",status=\"404\"} 1\n") != std::string::npos;
    };
    // If the counts never show up within the bound, the loop ends quietly and the assertions below
    // report the missing lines together with the full metrics text.
    for (int tries = 0; tries < 500 && !counted(body(client->Get("/metrics"))); ++tries) // 5 s at most
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    const auto metrics = client->Get("/metrics");
    ASSERT_TRUE(metrics);
    EXPECT_EQ(metrics->status, 200);
    EXPECT_EQ(metrics->get_header_value("Content-Type"), "text/plain; version=0.0.4; charset=utf-8");
    const std::string text = metrics->body;
    // Each expected line includes its trailing newline, so a count of 1 cannot be matched by a
    // longer number such as "} 10\n".
    for (const char *line : {"dreamloom_requests_total{route=\"/txt2img\",status=\"200\"} 1\n",
                             "dreamloom_requests_total{route=\"other\",status=\"404\"} 1\n",
                             "dreamloom_request_duration_seconds_count{route=\"/txt2img\"} 1\n",
                             "dreamloom_request_duration_seconds_bucket{route=\"/txt2img\",le=\"+Inf\"} 1\n",
                             "# TYPE dreamloom_request_duration_seconds histogram\n", "dreamloom_queue_depth 0\n",
                             "dreamloom_requests_running 0\n", "dreamloom_requests_waiting 0\n",
                             "dreamloom_draining 0\n", "dreamloom_engine_errors_total{cause=\"unreachable\"} 0\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " missing from\n" << text;
    // Nothing from any request may appear in the metrics: not the prompt word, not the unknown
    // path, not the client address and neither key.
    for (const std::string &secret : {std::string("zebra"), std::string("secret-path"), std::string("127.0.0.1"),
                                      settings.generationKey.toStdString(), settings.attestationKey.toStdString()})
        EXPECT_EQ(text.find(secret), std::string::npos) << secret;
}

TEST_F(OperationsTest, DrainingFinishesHeldPicturesAndTurnsNewOnesAway)
{
    // GIVEN a picture request that the service holds for a while
    service->queueFault("/txt2img", Fault{0, false, false, 1500, false});
    // Runs on its own client and connection so that the fixture's client stays free for the health
    // and metrics calls the main thread makes while this request is held.
    auto held = std::async(std::launch::async, [this] {
        httplib::Client own("127.0.0.1", service->port());
        own.set_read_timeout(30, 0);
        const QJsonObject parameters = generationParameters();
        return own.Post("/txt2img", headers(Hs256Token::sign(parameters, settings.generationKey)),
                        httplib::MultipartFormDataItems{field("data", pretty(parameters))});
    });
    // Waits up to 2 s (200 × 10 ms) for the service to register the request, so draining begins
    // only once it is already in progress and cannot be turned away as new work.
    for (int i = 0; i < 200 && service->requestCount("/txt2img") == 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    ASSERT_EQ(service->requestCount("/txt2img"), 1);

    // WHEN the service drains
    auto drained = std::async(std::launch::async, [this] { return service->drain(std::chrono::seconds(20)); });
    // Polls health for up to 2 s until draining shows, so the checks below do not race with the
    // start of drain.
    for (int i = 0; i < 200 && client->Get("/healthz")->status == 200; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));

    // THEN health says so, a new picture is turned away for another service to take, and the
    // held one is answered before the service stops
    const auto health = client->Get("/healthz");
    EXPECT_EQ(health->status, 503);
    EXPECT_EQ(health->body, "draining\n");
    const auto refused = textToImage(generationParameters());
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->status, 503);
    EXPECT_EQ(refused->get_header_value("Retry-After"), "1");
    EXPECT_NE(body(client->Get("/metrics")).find("dreamloom_draining 1\n"), std::string::npos);
    // The held request must still get a full picture after draining began, and drain must report
    // true once it has been answered.
    const httplib::Result answer = held.get();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_FALSE(decoded(answer).isNull());
    EXPECT_TRUE(drained.get());
}

TEST_F(OperationsTest, DrainRouteAnswersOnlyClientsOnThisMachineNotThroughAProxy)
{
    // A request from loopback that carries X-Forwarded-For counts as coming through a proxy: it
    // must get 403, the hook must not run and health must stay 200.
    const auto proxied = client->Post("/_admin/drain", {{"X-Forwarded-For", "203.0.113.9"}}, "", "text/plain");
    ASSERT_TRUE(proxied);
    EXPECT_EQ(proxied->status, 403);
    EXPECT_EQ(drainRequests, 0);
    EXPECT_EQ(client->Get("/healthz")->status, 200);

    // The same call without the header is accepted with 202; health reads 503 on the very next
    // request.
    const auto asked = client->Post("/_admin/drain", "", "text/plain");
    ASSERT_TRUE(asked);
    EXPECT_EQ(asked->status, 202);
    EXPECT_EQ(drainRequests, 1);
    EXPECT_EQ(client->Get("/healthz")->status, 503);
}

TEST_F(OperationsTest, HealthFailsWhileTheImageEngineCannotBeReached)
{
    LocalService::Options options = serviceOptions();
    // Points the backend at a port from freePort, where the test expects nothing to be listening,
    // so the engine cannot be reached.
    options.backend = *BackendSettings::fromUrl(QStringLiteral("http://127.0.0.1:%1").arg(freePort()), nullptr);
    startService(options);
    const auto health = client->Get("/healthz");
    ASSERT_TRUE(health);
    EXPECT_EQ(health->status, 503);
    EXPECT_EQ(health->body, "the image engine cannot be reached\n");
    // A picture request then fails with 502, and the failure is counted under cause="unreachable".
    EXPECT_EQ(textToImage(generationParameters())->status, 502);
    EXPECT_NE(body(client->Get("/metrics")).find("dreamloom_engine_errors_total{cause=\"unreachable\"} 1\n"),
              std::string::npos);
}
