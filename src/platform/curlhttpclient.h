#pragma once

#include "httpclient.h"

#include <memory>

// HttpClient over libcurl: every transfer runs on one worker thread (a curl multi handle), so
// the main thread never waits for the network; outcomes come back through the main thread's
// event loop. Only http and https are allowed, redirects are not followed.
class CurlHttpClient : public HttpClient {
public:
    struct Options {
        int connectTimeoutMs = 10'000;
        // The whole request, including the time the service takes to answer; a request that
        // hangs ends as "no HTTP response" after it.
        int transferTimeoutMs = 120'000;
        qsizetype maxResponseBytes = 64 << 20;
    };

    CurlHttpClient();
    explicit CurlHttpClient(Options options);
    ~CurlHttpClient() override; // stops the worker; outcomes not yet delivered are dropped
    CurlHttpClient(const CurlHttpClient &) = delete;
    CurlHttpClient &operator=(const CurlHttpClient &) = delete;

    std::shared_ptr<HttpTransfer> send(HttpRequest request, QObject *context,
                                       HttpCompletion completion) override;

    class Engine;

private:
    std::shared_ptr<Engine> m_engine;
};
