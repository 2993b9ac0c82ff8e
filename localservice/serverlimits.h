#pragma once

#include <cstddef>

// What the service allows a client before any route sees its request. Every request line and
// header set must arrive within headDeadlineMs of its first byte, the body within
// bodyDeadlineMs of its head; slow clients wait in one poll loop and hold no worker.
struct ServerLimits {
    int headDeadlineMs = 5000;
    int bodyDeadlineMs = 30000;
    int keepAliveMs = 5000;      // how long an idle connection stays open
    int writeStallMs = 10000;    // an answer whose client reads nothing for this long is given up
    int writeDeadlineMs = 60000; // and one not taken in whole within this long
    int maxHeaderLines = 100;    // header lines after the request line
    size_t maxLineBytes = 8192;  // the request line or one header line
    size_t maxHeadBytes = 32768; // request line and headers together
    size_t maxBodyBytes = 16 * 1024 * 1024;
    // Request body bytes held at once, counted as they arrive: from all clients, and from the
    // clients of one address.
    size_t maxBufferedBytes = 64 * 1024 * 1024;
    size_t maxBufferedPerClient = 32 * 1024 * 1024;
    int maxConnections = 512;    // past this the longest-waiting unfinished request is dropped
    int maxRequestsPerConnection = 100;
    // Whenever the last request in progress has been answered, the memory its pictures and
    // buffers took is given back to the system (the allocator would keep it for later).
    bool returnMemoryWhenIdle = true;
};
