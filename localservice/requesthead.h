#pragma once

#include "serverlimits.h"

#include <optional>
#include <string>
#include <string_view>

// The request line and headers of one HTTP/1.x request, read before the HTTP library sees it,
// so that the front layer knows where the request ends and what to refuse.
struct RequestHead {
    std::string method;
    std::string target;
    size_t headBytes = 0; // up to and including the blank line
    size_t bodyBytes = 0; // from Content-Length
    bool expectContinue = false;
    // The head as handed on: the same lines without Range, If-Range and Expect.
    std::string forwarded;

    // The value of the first header of that name (any case), without surrounding blanks.
    std::optional<std::string> value(std::string_view name) const;
};

// The outcome of scanning the bytes received so far for one head.
struct HeadScan {
    enum Status { Incomplete, Complete, Refused } status = Incomplete;
    RequestHead head;
    int refusal = 0; // the status to answer with when refused (head.bodyBytes is set for 413)
    std::string reason;
};

// Scans bytes from the start of a request. Refuses heads over the limits (431), malformed
// heads (400), chunked bodies (411) and bodies over the limit (413).
HeadScan scanRequestHead(std::string_view bytes, const ServerLimits &limits);
