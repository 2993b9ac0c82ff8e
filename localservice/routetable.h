#pragma once

#include "frontserver.h"

#include <QString>
#include <functional>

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
    // Announced with the configuration answers ("X-Picture-Timeout"): how long a picture request
    // may take here, so that clients wait for it; 0 announces nothing.
    int pictureTimeoutSeconds = 0;
};

void installRoutes(httplib::Server &server, const RouteContext &context);

// Refuses a picture request whose bearer token or attestation fails (401), from its head alone.
FrontServer::HeadCheck pictureHeadCheck(const Resources &resources);
