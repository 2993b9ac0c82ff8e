/*
 * Runs HTTP requests on one background thread over a libcurl multi handle. send passes the request
 * to Engine::submit, which queues a Job under a mutex and wakes the worker. The worker's run loop
 * starts queued jobs, drops cancelled ones, drives curl, and through finish turns each completed
 * transfer into an HttpResponse. Every outcome, including failure and cancellation, leaves through
 * deliver, which posts the completion back to the thread that built the client.
 */
#include "curlhttpclient.h"

#include "handoff.h"

#include <QPointer>
#include <curl/curl.h>

#include <map>
#include <mutex>
#include <thread>
#include <unordered_set>

namespace {
// What is handed back to the main thread. The context pointer is created and read only there.
struct Delivery {
    QPointer<QObject> context;
    // Separates a call made without a context, which is always delivered, from one whose context
    // has since been destroyed, which is dropped.
    bool hasContext = false;
    HttpCompletion completion;
};

// A Job is owned by m_incoming and then by m_running on the worker. Its destructor frees the easy
// handle, the form and the header list together.
struct Job {
    quint64 id = 0;
    HttpRequest request;
    std::shared_ptr<Delivery> delivery;
    // Worker side.
    CURL *easy = nullptr;
    curl_mime *mime = nullptr;
    curl_slist *headers = nullptr;
    QByteArray body;
    HttpHeaders responseHeaders;
    qsizetype maxBody = 0;

    ~Job()
    {
        if (easy)
            curl_easy_cleanup(easy);
        curl_mime_free(mime);
        curl_slist_free_all(headers);
    }
};

// With the default 64 MiB limit, a body already at 64 MiB that receives a 10-byte chunk exceeds
// maxBody, so 0 is returned. Curl then stops with a write error, and finish reports no response.
size_t appendBody(char *data, size_t size, size_t count, void *userData)
{
    auto *job = static_cast<Job *>(userData);
    const size_t bytes = size * count;
    if (job->body.size() + qsizetype(bytes) > job->maxBody)
        return 0; // ends the transfer with a write error
    job->body.append(data, qsizetype(bytes));
    return bytes;
}

// Every line is reported as taken, so curl never aborts here. Lines with no colon after their
// first character, such as the blank line ending the headers, are skipped, and headers past the
// 100th are ignored.
size_t appendHeader(char *data, size_t size, size_t count, void *userData)
{
    constexpr qsizetype maxHeaders = 100;
    auto *job = static_cast<Job *>(userData);
    const QByteArray line = QByteArray(data, qsizetype(size * count)).trimmed();
    const qsizetype colon = line.indexOf(':');
    if (line.startsWith("HTTP/"))
        job->responseHeaders.clear(); // a new answer (after "100 Continue", say) starts
    else if (colon > 0 && job->responseHeaders.size() < maxHeaders)
        job->responseHeaders.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    return size * count;
}

// A CR, LF or NUL in a header name or value could split it into extra request lines, so start
// refuses such headers.
bool headerIsSafe(const QByteArray &text)
{
    return !text.contains('\r') && !text.contains('\n') && !text.contains('\0');
}
} // namespace

class CurlHttpClient::Engine {
public:
    explicit Engine(Options options) : m_options(options), m_dispatcher(new QObject)
    {
        static std::once_flag once;
        // curl_global_init must run once per process before any handle is used; call_once keeps a
        // second client from running it again.
        std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
        m_multi = curl_multi_init();
        m_worker = std::thread([this] { run(); });
    }

    ~Engine()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        // Wakes curl_multi_poll so the worker sees m_stopping at once rather than after up to a
        // second. After the join, only this thread touches m_running.
        curl_multi_wakeup(m_multi);
        m_worker.join();
        // Handles leave the multi handle before clear() destroys the Jobs and their easy handles.
        // Jobs still in m_incoming are never delivered.
        for (auto &[easy, job] : m_running)
            curl_multi_remove_handle(m_multi, easy);
        m_running.clear();
        curl_multi_cleanup(m_multi);
    }

    quint64 submit(HttpRequest request, QObject *context, HttpCompletion completion)
    {
        auto job = std::make_unique<Job>();
        job->request = std::move(request);
        job->delivery = std::make_shared<Delivery>(Delivery{context, context != nullptr, std::move(completion)});
        job->maxBody = m_options.maxResponseBytes;
        quint64 id = 0;
        {
            std::lock_guard lock(m_mutex);
            // Ids start at 1 and are given out under the mutex, so each submit gets a distinct id.
            id = job->id = ++m_lastId;
            m_incoming.push_back(std::move(job));
        }
        curl_multi_wakeup(m_multi);
        return id;
    }

    void cancel(quint64 id)
    {
        {
            std::lock_guard lock(m_mutex);
            // Cancelling an id that has already finished does nothing: no running job matches it,
            // and the set is discarded after that round.
            m_cancelled.insert(id);
        }
        curl_multi_wakeup(m_multi);
    }

private:
    void run()
    {
        for (;;) {
            std::vector<std::unique_ptr<Job>> incoming;
            std::unordered_set<quint64> cancelled;
            {
                std::lock_guard lock(m_mutex);
                if (m_stopping)
                    return;
                // Swapping empties the shared queues so that curl work runs without the mutex
                // held.
                incoming.swap(m_incoming);
                cancelled.swap(m_cancelled);
            }
            // New jobs start before cancellations are checked. A request cancelled before the
            // worker first saw it is therefore started and then removed in the same round, and its
            // completion still receives no response.
            for (auto &job : incoming)
                start(std::move(job));
            for (auto it = m_running.begin(); it != m_running.end();) {
                if (cancelled.count(it->second->id)) {
                    curl_multi_remove_handle(m_multi, it->first);
                    deliver(*it->second, std::nullopt);
                    it = m_running.erase(it);
                } else {
                    ++it;
                }
            }
            int stillRunning = 0;
            curl_multi_perform(m_multi, &stillRunning);
            int queued = 0;
            while (CURLMsg *message = curl_multi_info_read(m_multi, &queued)) {
                if (message->msg == CURLMSG_DONE)
                    finish(message->easy_handle, message->data.result);
            }
            curl_multi_poll(m_multi, nullptr, 0, 1000, nullptr);
        }
    }

    void start(std::unique_ptr<Job> job)
    {
        const HttpRequest &request = job->request;
        CURL *easy = job->easy = curl_easy_init();
        // A failed curl_easy_init or one bad header ends the whole request with no response; once
        // ok is false, it stays false.
        bool ok = easy != nullptr;
        for (const auto &[name, value] : request.headers) {
            ok = ok && headerIsSafe(name) && headerIsSafe(value) && !name.contains(':');
            if (ok)
                job->headers = curl_slist_append(job->headers, (name + ": " + value).constData());
        }
        if (!ok) {
            deliver(*job, std::nullopt);
            return;
        }
        curl_easy_setopt(easy, CURLOPT_URL, request.url.toUtf8().constData());
        curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
        // NOSIGNAL keeps curl's timeouts from using signals, as a multithreaded program needs.
        curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, long(m_options.connectTimeoutMs));
        // A timeoutMs of 0 takes the client default; with default Options that gives 120000 ms.
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, long(request.timeoutMs ? request.timeoutMs : m_options.transferTimeoutMs));
        curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, appendBody);
        curl_easy_setopt(easy, CURLOPT_WRITEDATA, job.get());
        curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, appendHeader);
        curl_easy_setopt(easy, CURLOPT_HEADERDATA, job.get());
        if (request.method == HttpRequest::Method::Post) {
            // Send the body at once instead of waiting for "100 Continue".
            job->headers = curl_slist_append(job->headers, "Expect:");
            if (request.parts.empty()) {
                curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE, 0L);
                curl_easy_setopt(easy, CURLOPT_POSTFIELDS, "");
            } else {
                job->mime = curl_mime_init(easy);
                for (const HttpPart &part : request.parts) {
                    curl_mimepart *mimePart = curl_mime_addpart(job->mime);
                    curl_mime_name(mimePart, part.name.constData());
                    curl_mime_data(mimePart, part.data.constData(), size_t(part.data.size()));
                    if (!part.fileName.isEmpty())
                        curl_mime_filename(mimePart, part.fileName.constData());
                    if (!part.contentType.isEmpty())
                        curl_mime_type(mimePart, part.contentType.constData());
                }
                curl_easy_setopt(easy, CURLOPT_MIMEPOST, job->mime);
            }
            job->request.parts.clear(); // curl holds its own copy now
        }
        curl_easy_setopt(easy, CURLOPT_HTTPHEADER, job->headers);
        curl_multi_add_handle(m_multi, easy);
        // The map is keyed by the easy handle, because that handle is all a CURLMsg gives finish.
        m_running.emplace(easy, std::move(job));
    }

    void finish(CURL *easy, CURLcode result)
    {
        auto it = m_running.find(easy);
        // A handle that cancellation already removed is not in the map, so its message is ignored.
        if (it == m_running.end())
            return;
        std::unique_ptr<Job> job = std::move(it->second);
        m_running.erase(it);
        curl_multi_remove_handle(m_multi, easy);
        // Any curl failure, including a timeout or the body limit, becomes no response. HTTP error
        // statuses such as 404 are still delivered as responses.
        if (result != CURLE_OK) {
            deliver(*job, std::nullopt);
            return;
        }
        long status = 0;
        curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
        HttpResponse response{int(status), std::move(job->body), std::move(job->responseHeaders), {}};
        // Decoding and adjustImage run on the worker, so the main thread receives a finished
        // QImage. A body that cannot be decoded leaves the image null, and adjustImage is skipped.
        if (job->request.decodeImage && !response.body.isEmpty())
            response.image = QImage::fromData(response.body);
        if (!response.image.isNull() && job->request.adjustImage)
            response.image = job->request.adjustImage(response.image);
        deliver(*job, std::move(response));
    }

    // Runs the completion on the main thread, unless its context has gone by then.
    void deliver(Job &job, std::optional<HttpResponse> outcome)
    {
        // The delivery is moved out of the Job, so each completion is posted at most once.
        postTo(m_dispatcher.get(),
               [delivery = std::move(job.delivery), outcome = std::move(outcome)]() mutable {
                   if (delivery->hasContext && !delivery->context)
                       return;
                   delivery->completion(std::move(outcome));
               });
    }

    const Options m_options;
    std::unique_ptr<QObject> m_dispatcher; // lives on the thread that made the client
    CURLM *m_multi = nullptr;
    std::mutex m_mutex;
    std::vector<std::unique_ptr<Job>> m_incoming;
    std::unordered_set<quint64> m_cancelled;
    quint64 m_lastId = 0;
    bool m_stopping = false;
    std::map<CURL *, std::unique_ptr<Job>> m_running; // worker thread only
    std::thread m_worker;
};

namespace {
class CurlTransfer : public HttpTransfer {
public:
    // The link to the engine is weak, so cancelling after the client has gone does nothing.
    CurlTransfer(std::weak_ptr<CurlHttpClient::Engine> engine, quint64 id) : m_engine(std::move(engine)), m_id(id) {}
    void cancel() override
    {
        if (auto engine = m_engine.lock())
            engine->cancel(m_id);
    }

private:
    std::weak_ptr<CurlHttpClient::Engine> m_engine;
    quint64 m_id;
};
} // namespace

CurlHttpClient::CurlHttpClient() : CurlHttpClient(Options{}) {}

CurlHttpClient::CurlHttpClient(Options options) : m_engine(std::make_shared<Engine>(options)) {}

CurlHttpClient::~CurlHttpClient() = default;

std::shared_ptr<HttpTransfer> CurlHttpClient::send(HttpRequest request, QObject *context, HttpCompletion completion)
{
    const quint64 id = m_engine->submit(std::move(request), context, std::move(completion));
    return std::make_shared<CurlTransfer>(m_engine, id);
}
