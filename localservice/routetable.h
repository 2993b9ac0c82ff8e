#pragma once

#include "frontserver.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

class DrainGate;
class Resources;
class TestControl;

// The service's routes: the two configuration endpoints, the five picture endpoints and, when
// enabled, the "/_test/..." control endpoints (loopback peers only). Every request is counted
// per route; queued faults replace or delay the real answer. Picture requests are taken only
// while the gate admits them (503 once the service drains).
struct RouteContext {
    const Resources &resources;
    TestControl &control;
    DrainGate &gate;
    bool testControl = false;
    std::function<QString()> ownBase; // the service's base address
    // Announced with the configuration answers ("X-Picture-Timeout"): how long a picture request
    // may take here, so that clients wait for it; 0 announces nothing.
    int pictureTimeoutSeconds = 0;
};

void installRoutes(httplib::Server &server, const RouteContext &context);

// Refuses a picture request whose bearer token or attestation fails (401), from its head alone.
FrontServer::HeadCheck pictureHeadCheck(const Resources &resources);

// The paths of the configuration and picture routes.
std::vector<std::string> servicePaths();

// Whether a peer address is this machine's loopback.
bool isLoopbackPeer(const std::string &address);
