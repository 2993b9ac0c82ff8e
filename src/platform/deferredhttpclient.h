#pragma once

#include "httpclient.h"

#include <memory>

// An HttpClient for the time before the real one exists (it comes with libraries loaded after
// the first frame): holds the requests sent to it, then hands them, in order, to the client it
// is given, or ends them as "no HTTP response" when there will be none. Main thread only.
class DeferredHttpClient : public HttpClient {
public:
    DeferredHttpClient();
    ~DeferredHttpClient() override; // held requests are dropped

    std::shared_ptr<HttpTransfer> send(HttpRequest request, QObject *context,
                                       HttpCompletion completion) override;

    // Sends the held requests and every later one through client.
    void setClient(std::shared_ptr<HttpClient> client);
    // Ends the held requests and every later one as "no HTTP response".
    void fail();

private:
    class Held;
    struct State;

    std::shared_ptr<State> m_state;
};
