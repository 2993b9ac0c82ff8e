#pragma once

#include "requesthead.h"
#include "serverlimits.h"

#include <httplib.h>
#include <functional>
#include <memory>
#include <optional>
#include <string>

// The HTTP library's server behind a front layer of our own. One poll loop receives every
// request whole (line, headers and body) within the deadlines and caps of ServerLimits, so
// slow or oversized clients hold no worker; refusals (408, 411, 413, 431, 400, 503) are
// answered there, and so is a refusal by the head check, before any body is read. Complete
// requests go to a fixed set of workers that run the library's
// routing on them; the requests of one connection are served one after another, pipelined
// ones included, and answered in order.
class FrontServer : public httplib::Server
{
public:
    FrontServer(const ServerLimits &limits, int workers);
    ~FrontServer() override;

    // Binds host and port (0: a free port) and listens; returns the port, or -1. Call it before
    // listen_after_bind, on the thread that will stop the server.
    int bindListening(const std::string &host, int port);
    // Serves on socket, bound and listening, instead; returns its port, or -1.
    int adoptListening(int socket);

    // Runs once when serving ends, before the workers are waited for: ends work that waits.
    void setStopping(std::function<void()> stopping);

    // A status and one-line reason to refuse a request with, decided from its head alone.
    struct Refusal {
        int status;
        std::string reason;
    };
    // Runs on the receiving loop as soon as a request's head is in (method, target, headers).
    using HeadCheck = std::function<std::optional<Refusal>(const RequestHead &)>;
    void setHeadCheck(HeadCheck check);

    // For a route handler: whether the client of the request this thread serves is still
    // connected (true outside of a request).
    static bool clientConnected();
    // For a route handler: cuts the connection of the request this thread serves.
    static void dropClient();

private:
    class Core;
    friend class Core;

    bool process_and_close_socket(socket_t sock) override;
    bool serve(httplib::Stream &stream, bool closeAfter, bool &closed);

    std::unique_ptr<Core> m_core;
};
