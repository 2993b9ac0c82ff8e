// Reading request heads before the HTTP library: where a request ends, what is refused.
#include "requesthead.h"

#include <gtest/gtest.h>

namespace {
// Builds `count` lines "X-<i>: " followed by `valueLength` 'v' characters and CRLF; each line is 6
// bytes plus the index digits plus `valueLength`, so "X-0: v\r\n" is 8 bytes.
std::string headers(int count, size_t valueLength = 1)
{
    std::string text;
    for (int i = 0; i < count; ++i)
        text += "X-" + std::to_string(i) + ": " + std::string(valueLength, 'v') + "\r\n";
    return text;
}
} // namespace

TEST(RequestHeadTest, FindsTheEndOfTheHeadAndTheBodyLength)
{
    const std::string head = "POST /txt2img HTTP/1.1\r\nHost: x\r\nContent-Length: 12\r\n\r\n";
    // The 12-byte body "body-of-12.." is followed by the start of a pipelined GET; the scan must
    // stop at headBytes and leave the body and the next request alone.
    const HeadScan scan = scanRequestHead(head + "body-of-12..GET / HTTP/1.1\r\n", {});
    ASSERT_EQ(scan.status, HeadScan::Complete);
    EXPECT_EQ(scan.head.method, "POST");
    EXPECT_EQ(scan.head.target, "/txt2img");
    EXPECT_EQ(scan.head.headBytes, head.size());
    EXPECT_EQ(scan.head.bodyBytes, 12u);
    EXPECT_EQ(scan.head.forwarded, head);
    // Header lookup ignores the case of the name: "content-length" finds Content-Length.
    EXPECT_EQ(scan.head.value("content-length"), "12");
    EXPECT_EQ(scan.head.value("Host"), "x");
    EXPECT_EQ(scan.head.value("Authorization"), std::nullopt);
}

TEST(RequestHeadTest, DropsRangeAndExpectFromTheForwardedHead)
{
    const HeadScan scan = scanRequestHead("POST /a HTTP/1.1\r\nRange: bytes=0-,0-,0-\r\nIf-Range: x\r\n"
                                          "Expect: 100-continue\r\nContent-Length: 1\r\n\r\n",
                                          {});
    ASSERT_EQ(scan.status, HeadScan::Complete);
    EXPECT_TRUE(scan.head.expectContinue);
    // Range, If-Range and Expect are removed from the forwarded head, while expectContinue still
    // records the 100-continue request.
    EXPECT_EQ(scan.head.forwarded, "POST /a HTTP/1.1\r\nContent-Length: 1\r\n\r\n");
}

TEST(RequestHeadTest, WaitsForMoreOrRefuses)
{
    // Small limits let each case cross exactly one of them.
    ServerLimits limits;
    limits.maxHeaderLines = 10;
    limits.maxLineBytes = 100;
    limits.maxHeadBytes = 1000;
    limits.maxBodyBytes = 50;
    struct Case {
        const char *name;
        std::string bytes;
        HeadScan::Status status;
        int refusal;
    };
    const std::string get = "GET / HTTP/1.1\r\n";
    // Incomplete means "wait for more" with refusal 0. Unfinished input that already exceeds a
    // limit is refused without waiting. "A large head" has ten 100-byte lines, giving 16 + 1000 +
    // 2 = 1018 bytes against maxHeadBytes 1000. Ten headers pass and eleven are refused.
    const std::vector<Case> cases{
        {"nothing yet", "", HeadScan::Incomplete, 0},
        {"half a head", get + headers(3), HeadScan::Incomplete, 0},
        {"empty lines before the request", "\r\n\r\n" + get + "\r\n", HeadScan::Complete, 0},
        {"ten headers", get + headers(10) + "\r\n", HeadScan::Complete, 0},
        {"eleven headers", get + headers(11) + "\r\n", HeadScan::Refused, 431},
        {"endless headers, unfinished", get + headers(12), HeadScan::Refused, 431},
        {"a long header", get + headers(1, 120) + "\r\n", HeadScan::Refused, 431},
        {"a long line, unfinished", get + std::string(200, 'x'), HeadScan::Refused, 431},
        {"a large head", get + headers(10, 93) + "\r\n", HeadScan::Refused, 431},
        {"chunked body", "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", HeadScan::Refused, 411},
        {"body over the limit", "POST / HTTP/1.1\r\nContent-Length: 51\r\n\r\n", HeadScan::Refused, 413},
        {"two lengths", "POST / HTTP/1.1\r\nContent-Length: 5\r\nContent-Length: 6\r\n\r\n", HeadScan::Refused, 400},
        {"signed length", "POST / HTTP/1.1\r\nContent-Length: +5\r\n\r\n", HeadScan::Refused, 400},
        {"folded header", get + "A: b\r\n c\r\n\r\n", HeadScan::Refused, 400},
        {"bare line feed", get + "A: b\nContent-Length: 5\r\n\r\n", HeadScan::Refused, 400},
        {"no version", "GET /\r\n\r\n", HeadScan::Refused, 400},
        {"unknown version", "GET / HTTP/2.0\r\n\r\n", HeadScan::Refused, 400},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const HeadScan scan = scanRequestHead(c.bytes, limits);
        // The scan's reason is printed when the status differs.
        EXPECT_EQ(scan.status, c.status) << scan.reason;
        EXPECT_EQ(scan.refusal, c.refusal);
    }
}
