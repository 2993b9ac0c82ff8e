#pragma once

#include <functional>
#include <string>
#include <vector>

namespace httplib {
class Server;
}
class DrainGate;
class Resources;
class ServiceMetrics;

// The operators' routes beside the service's own: GET /healthz (200 while it takes work, 503
// while it drains or its image engine cannot be reached), GET /metrics (Prometheus text) and,
// when the process can be drained, POST /_admin/drain for loopback clients. Every answer the
// service gives is timed and counted for /metrics.
struct OperationsContext {
    const Resources &resources;
    DrainGate &gate;
    ServiceMetrics &metrics;
    std::function<void()> drainRequested; // empty: there is no drain route
};

void installOperations(httplib::Server &server, const OperationsContext &context);

// The paths of the routes above.
std::vector<std::string> operationPaths();
