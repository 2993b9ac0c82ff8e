#include "deferredhttpclient.h"

#include <QMetaObject>
#include <QPointer>
#include <algorithm>
#include <utility>
#include <vector>

// A request while it is held, then the transfer of the client it went to.
class DeferredHttpClient::Held : public HttpTransfer {
public:
    Held(std::weak_ptr<State> state, HttpRequest request, QObject *context, HttpCompletion completion)
        : state(std::move(state)), request(std::move(request)), context(context),
          hasContext(context != nullptr), completion(std::move(completion))
    {
    }
    void cancel() override;

    std::weak_ptr<State> state;
    HttpRequest request;
    QPointer<QObject> context;
    bool hasContext;
    HttpCompletion completion;
    std::shared_ptr<HttpTransfer> sent;
};

struct DeferredHttpClient::State {
    QObject receiver; // delivers the ends of held requests; goes with the client
    std::vector<std::shared_ptr<Held>> held;
    std::shared_ptr<HttpClient> client;
    bool failed = false;

    // Reports "no HTTP response" from the event loop, unless the request's context has gone.
    void end(Held &request)
    {
        QMetaObject::invokeMethod(
            &receiver,
            [context = request.context, hasContext = request.hasContext,
             completion = std::move(request.completion)] {
                if (!hasContext || context)
                    completion(std::nullopt);
            },
            Qt::QueuedConnection);
    }

    // Sends the request through the client; a request whose context has gone is dropped.
    void hand(Held &request)
    {
        if (request.hasContext && !request.context)
            return;
        request.sent = client->send(std::move(request.request), request.context,
                                    std::move(request.completion));
    }
};

void DeferredHttpClient::Held::cancel()
{
    if (sent) {
        sent->cancel();
        return;
    }
    const std::shared_ptr<State> owner = state.lock();
    if (!owner)
        return; // the client has gone, and its requests with it
    const auto it = std::find_if(owner->held.begin(), owner->held.end(),
                                 [this](const auto &request) { return request.get() == this; });
    if (it == owner->held.end())
        return; // already ended
    const std::shared_ptr<Held> self = *it;
    owner->held.erase(it);
    owner->end(*self);
}

DeferredHttpClient::DeferredHttpClient() : m_state(std::make_shared<State>()) {}

DeferredHttpClient::~DeferredHttpClient() = default;

std::shared_ptr<HttpTransfer> DeferredHttpClient::send(HttpRequest request, QObject *context,
                                                       HttpCompletion completion)
{
    if (m_state->client)
        return m_state->client->send(std::move(request), context, std::move(completion));
    auto held = std::make_shared<Held>(m_state, std::move(request), context, std::move(completion));
    if (m_state->failed)
        m_state->end(*held);
    else
        m_state->held.push_back(held);
    return held;
}

void DeferredHttpClient::setClient(std::shared_ptr<HttpClient> client)
{
    m_state->client = std::move(client);
    for (const std::shared_ptr<Held> &request : std::exchange(m_state->held, {}))
        m_state->hand(*request);
}

void DeferredHttpClient::fail()
{
    m_state->failed = true;
    for (const std::shared_ptr<Held> &request : std::exchange(m_state->held, {}))
        m_state->end(*request);
}
