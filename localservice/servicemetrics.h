#pragma once

#include <array>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

// What the service answered, for operators: requests by route and status and a latency
// histogram per route, written in the Prometheus text format. Only the routes it is told of
// become labels; any other path counts as "other", so no text a client chose is ever written
// out (neither are prompts, keys or client addresses: they are never recorded). Thread-safe.
class ServiceMetrics
{
public:
    explicit ServiceMetrics(std::vector<std::string> routes);

    // An answer on path, and how long it took when that is known.
    void record(const std::string &path, int status, std::optional<double> seconds);
    // The counters and histograms, each family with its HELP and TYPE lines.
    std::string text() const;

    // One gauge or counter family of a single value, for the figures kept elsewhere.
    static void appendValue(std::string &out, const char *name, const char *type, const char *help, double value);

private:
    static constexpr std::array<double, 15> Bounds{0.005, 0.01, 0.025, 0.05, 0.1,  0.25, 0.5, 1,
                                                   2.5,   5,    10,    30,   60,  120,  300};
    struct Histogram {
        std::array<long long, Bounds.size()> below{}; // answers within each bound (not cumulative)
        long long count = 0;
        double sum = 0;
    };

    const std::vector<std::string> m_routes;
    mutable std::mutex m_mutex;
    std::map<std::pair<std::string, int>, long long> m_answers;
    std::map<std::string, Histogram> m_latency;
};
