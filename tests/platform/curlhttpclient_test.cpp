// What the platform HTTP client refuses to do, with the real local service as its peer.
#include "curlhttpclient.h"
#include "eventloop.h"
#include "localservice.h"

#include <gtest/gtest.h>

namespace {
struct Result {
    bool reported = false;
    std::optional<HttpResponse> response;
};

// The completion must not run inside `send`; waitUntil then waits for the report. `result` is
// captured by reference, so it has to outlive the wait.
Result sendAndWait(CurlHttpClient &client, HttpRequest request)
{
    Result result;
    client.send(std::move(request), nullptr, [&](std::optional<HttpResponse> response) {
        result.response = std::move(response);
        result.reported = true;
    });
    EXPECT_FALSE(result.reported) << "reported from inside send";
    EXPECT_TRUE(waitUntil([&] { return result.reported; }));
    return result;
}
} // namespace

TEST(CurlHttpClientTest, RefusesOtherSchemesUnsafeHeadersAndOversizedAnswers)
{
    const DeploymentSettings settings = DeploymentSettings::generateLocal({});
    auto service = LocalService::start(settings);
    ASSERT_TRUE(service);
    const QString hostEndpoint = service->baseUrl() + "/endpoint/dreamloom/";
    CurlHttpClient client;

    // A plain GET to the live service answers 200 with the base URL, so the refusals below are not
    // down to the peer.
    const Result answered = sendAndWait(client, {HttpRequest::Method::Get, hostEndpoint});
    ASSERT_TRUE(answered.response);
    EXPECT_EQ(answered.response->status, 200);
    EXPECT_EQ(answered.response->body, service->baseUrl().toUtf8());

    struct Case {
        const char *what;
        HttpRequest request;
    };
    // Each case ends with no response: a non-HTTP scheme, a CR LF inside a header value, a closed
    // port, and a malformed address.
    const Case refused[] = {
        {"file scheme", {HttpRequest::Method::Get, "file:///etc/hostname"}},
        {"line break in a header", {HttpRequest::Method::Get, hostEndpoint, {{"X-Test", "a\r\nX-Injected: 1"}}}},
        {"unreachable", {HttpRequest::Method::Get, "http://127.0.0.1:1/"}},
        {"malformed address", {HttpRequest::Method::Get, "https://\n/txt2img"}},
    };
    for (const Case &c : refused)
        EXPECT_EQ(sendAndWait(client, c.request).response, std::nullopt) << c.what;

    CurlHttpClient small({.maxResponseBytes = 8});
    EXPECT_EQ(sendAndWait(small, {HttpRequest::Method::Get, hostEndpoint}).response, std::nullopt);
}
