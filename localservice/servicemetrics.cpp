/*
 * Counts the service's answers per route and status and keeps a latency histogram per route, then
 * writes both in the Prometheus text format. record maps any path not among the constructor's
 * routes to "other". Under the mutex it bumps the answer count and, only when a duration is given,
 * that route's histogram. text takes the same mutex and walks both maps in key order, turning the
 * per-bound counts into cumulative bucket lines. appendValue is static and touches no state.
 */
#include "servicemetrics.h"

#include <algorithm>
#include <charconv>

namespace {
std::string number(double value)
{
    char buffer[32];
    // std::to_chars with no format gives the shortest text that reads back as the same double,
    // independent of locale; for example, 0.025 is written as "0.025".
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    return std::string(buffer, end);
}

void appendHeader(std::string &out, const char *name, const char *type, const char *help)
{
    out += std::string("# HELP ") + name + ' ' + help + "\n# TYPE " + name + ' ' + type + '\n';
}
} // namespace

ServiceMetrics::ServiceMetrics(std::vector<std::string> routes)
    : m_routes(std::move(routes))
{
}

void ServiceMetrics::record(const std::string &path, int status, std::optional<double> seconds)
{
    const bool known = std::find(m_routes.begin(), m_routes.end(), path) != m_routes.end();
    const std::string route = known ? path : "other";
    std::lock_guard lock(m_mutex);
    ++m_answers[{route, status}];
    if (!seconds)
        return;
    Histogram &histogram = m_latency[route];
    // lower_bound finds the first bound not below seconds, so a time equal to a bound counts
    // within it. For example, 0.05 s lands at index 3 (bound 0.05) and 0.051 s at index 4 (bound
    // 0.1). Anything above 300 s gives index Bounds.size(), so it is counted only in count and sum
    // and shows up just in the +Inf bucket.
    const auto bucket = std::lower_bound(Bounds.begin(), Bounds.end(), *seconds) - Bounds.begin();
    if (bucket < long(Bounds.size()))
        ++histogram.below[size_t(bucket)];
    ++histogram.count;
    histogram.sum += *seconds;
}

std::string ServiceMetrics::text() const
{
    std::lock_guard lock(m_mutex);
    std::string out;
    appendHeader(out, "dreamloom_requests_total", "counter", "Requests answered, by route and status.");
    // The map orders its keys by route, then status, so the output order is stable from call to
    // call.
    for (const auto &[key, count] : m_answers)
        out += "dreamloom_requests_total{route=\"" + key.first + "\",status=\"" + std::to_string(key.second) + "\"} " +
               std::to_string(count) + '\n';
    appendHeader(out, "dreamloom_request_duration_seconds", "histogram",
                 "Time from a request's arrival to its answer (waiting for a turn included), by route.");
    for (const auto &[route, histogram] : m_latency) {
        const std::string prefix = "dreamloom_request_duration_seconds";
        // below holds per-bound counts, and the running total makes each le line cumulative. For
        // example, below {2,1,0,...} is written as le 0.005 → 2, le 0.01 → 3, le 0.025 → 3.
        long long cumulative = 0;
        for (size_t i = 0; i < Bounds.size(); ++i) {
            cumulative += histogram.below[i];
            out += prefix + "_bucket{route=\"" + route + "\",le=\"" + number(Bounds[i]) + "\"} " +
                   std::to_string(cumulative) + '\n';
        }
        // +Inf equals count, which includes the times beyond the last bound.
        out += prefix + "_bucket{route=\"" + route + "\",le=\"+Inf\"} " + std::to_string(histogram.count) + '\n';
        out += prefix + "_sum{route=\"" + route + "\"} " + number(histogram.sum) + '\n';
        out += prefix + "_count{route=\"" + route + "\"} " + std::to_string(histogram.count) + '\n';
    }
    return out;
}

void ServiceMetrics::appendValue(std::string &out, const char *name, const char *type, const char *help, double value)
{
    appendHeader(out, name, type, help);
    out += std::string(name) + ' ' + number(value) + '\n';
}
