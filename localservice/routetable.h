#pragma once

#include <QString>
#include <functional>

namespace httplib {
class Server;
}
class Resources;
class TestControl;

// The service's routes: the two configuration endpoints, the five picture endpoints and, when
// enabled, the "/_test/..." control endpoints (loopback peers only). Every request is counted
// per route; queued faults replace or delay the real answer.
struct RouteContext {
    const Resources &resources;
    TestControl &control;
    bool testControl = false;
    std::function<QString()> ownBase; // the service's base address
};

void installRoutes(httplib::Server &server, const RouteContext &context);
