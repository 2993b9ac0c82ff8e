/*
 * Installs the operators' routes and per-request hooks on an httplib server. /healthz answers from
 * the drain gate and an EngineProbe shared with its handler, and /metrics builds its text at
 * request time from the service counters, queue gauges and engine error counts. A pre-routing hook
 * stamps when each request started in a thread_local. The logger turns that stamp into a duration,
 * records the answer and clears the stamp, and both hooks report a written answer to DrainGate.
 * The handlers keep references from the context, so those objects must outlive the server.
 */
#include "operations.h"

#include "draingate.h"
#include "resources.h"
#include "routetable.h"
#include "servicemetrics.h"

#include <httplib.h>
#include <memory>
#include <optional>

namespace {
using Clock = std::chrono::steady_clock;

// How long a health check waits for the engine's connection, and how long its finding holds.
constexpr long ProbeTimeoutMs = 1000;
// A balancer that checks every 100 ms still causes at most one engine probe per second.
constexpr auto ProbeInterval = std::chrono::seconds(1);

// When the request this worker thread serves arrived at the routes.
thread_local std::optional<Clock::time_point> requestStart;

// Whether the image engine takes connections, asked at most once per interval however often
// the balancer checks.
class EngineProbe
{
public:
    explicit EngineProbe(const Backend *backend) : m_backend(backend) {}

    // With no engine there is nothing to reach, so health depends on the gate alone.
    bool reachable()
    {
        if (!m_backend)
            return true;
        // The probe runs while the lock is held, so concurrent checks wait for one probe instead
        // of each making their own.
        std::lock_guard lock(m_mutex);
        if (!m_checked || Clock::now() - *m_checked >= ProbeInterval) {
            m_reachable = m_backend->reachable(ProbeTimeoutMs);
            m_checked = Clock::now();
        }
        return m_reachable;
    }

private:
    const Backend *m_backend;
    std::mutex m_mutex;
    std::optional<Clock::time_point> m_checked;
    // The initial true is never returned on its own, because an empty m_checked forces a probe
    // first.
    bool m_reachable = true;
};

void answer(httplib::Response &response, int status, const char *line)
{
    response.status = status;
    response.set_content(std::string(line) + '\n', "text/plain; charset=utf-8");
}

std::string metricsText(const OperationsContext &context)
{
    std::string out = context.metrics.text();
    const QueueLimits limits = context.resources.queueLimits();
    const PictureQueue::Load load = context.resources.queueLoad();
    auto gauge = [&out](const char *name, const char *help, double value) {
        ServiceMetrics::appendValue(out, name, "gauge", help, value);
    };
    gauge("dreamloom_slots", "Pictures made at once: the running slots.", limits.running);
    gauge("dreamloom_queue_limit", "Picture requests that may wait for a turn.", limits.waiting);
    // Depth comes from the gate's count of held requests rather than the queue load, so it also
    // counts requests still being checked.
    gauge("dreamloom_queue_depth", "Picture requests taken and not yet answered (checked, waiting or being made).",
          context.gate.held());
    gauge("dreamloom_requests_running", "Picture requests being made.", load.running);
    gauge("dreamloom_requests_waiting", "Picture requests waiting for a turn.", load.waiting);
    gauge("dreamloom_draining", "1 while the service finishes its work and takes no new work.",
          context.gate.draining() ? 1 : 0);
    const Backend *backend = context.resources.backend();
    // Without an engine a default Errors is read, so the three series are still written.
    const Backend::Errors errors = backend ? backend->errors() : Backend::Errors{};
    out += "# HELP dreamloom_engine_errors_total Failed calls to the image engine, by cause.\n"
           "# TYPE dreamloom_engine_errors_total counter\n";
    // Listing every cause keeps the same labelled series in the output even while a count is zero.
    const std::pair<const char *, int> causes[] = {
        {"unreachable", errors.unreachable}, {"timeout", errors.timeout}, {"answer", errors.answer}};
    for (const auto &[cause, count] : causes)
        out += std::string("dreamloom_engine_errors_total{cause=\"") + cause + "\"} " + std::to_string(count) + '\n';
    return out;
}
} // namespace

std::vector<std::string> operationPaths()
{
    return {"/healthz", "/metrics", "/_admin/drain"};
}

void installOperations(httplib::Server &server, const OperationsContext &context)
{
    auto probe = std::make_shared<EngineProbe>(context.resources.backend());
    server.Get("/healthz", [&gate = context.gate, probe](const httplib::Request &, httplib::Response &response) {
        // Draining is checked first, so a draining service reports that even when its engine is
        // also down.
        if (gate.draining())
            return answer(response, 503, "draining");
        if (!probe->reachable())
            return answer(response, 503, "the image engine cannot be reached");
        answer(response, 200, "ok");
    });
    server.Get("/metrics", [context](const httplib::Request &, httplib::Response &response) {
        response.set_content(metricsText(context), "text/plain; version=0.0.4; charset=utf-8");
    });
    // With no callback the drain route is never registered, and no handler serves that path.
    if (context.drainRequested) {
        server.Post("/_admin/drain", [&gate = context.gate, drain = context.drainRequested](
                                         const httplib::Request &request, httplib::Response &response) {
            // A proxy on this machine is a loopback peer too: what it forwards is refused.
            if (!isLoopbackPeer(request.remote_addr) || request.has_header("X-Forwarded-For") ||
                request.has_header("Forwarded"))
                return answer(response, 403, "draining is for clients on this machine only");
            // A request that finds the service already draining only answers 202 and does not
            // signal again.
            if (!gate.draining()) {
                gate.beginDraining();
                drain();
            }
            answer(response, 202, "draining");
        });
    }

    // The library calls the logger once an answer has been written, whether or not it reached
    // the client.
    server.set_pre_routing_handler([](const httplib::Request &, httplib::Response &) {
        DrainGate::answerWritten(); // a stale ticket, should a request have ended unanswered
        requestStart = Clock::now();
        // Unhandled hands the request on to normal routing; this hook only stamps it.
        return httplib::Server::HandlerResponse::Unhandled;
    });
    server.set_logger([&metrics = context.metrics](const httplib::Request &request, const httplib::Response &response) {
        std::optional<double> seconds; // unknown for a request refused before routing
        if (requestStart)
            seconds = std::chrono::duration<double>(Clock::now() - *requestStart).count();
        // Clearing the stamp stops a later request on the same thread, refused before routing,
        // from being timed against it.
        requestStart.reset();
        metrics.record(request.path, response.status, seconds);
        DrainGate::answerWritten();
    });
}
