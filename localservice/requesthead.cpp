/*
 * Reads the request line and headers of one HTTP/1.x request from raw bytes and decides whether a
 * whole head has arrived, must be refused, or needs more bytes. scanRequestHead finds the blank
 * line and checks the request line and each header. It records Content-Length and Expect, and
 * builds forwarded: the head to hand on, with Expect, Range and If-Range removed. While no blank
 * line has arrived, checkPartial applies the same size limits to the bytes so far, so an overlong
 * head is refused early. RequestHead::value reads headers back out of forwarded.
 */
#include "requesthead.h"

#include <algorithm>
#include <cctype>

namespace {
// Gives a Refused scan with an empty head, unless the caller sets one afterwards.
HeadScan refuse(int status, std::string reason)
{
    HeadScan scan;
    scan.status = HeadScan::Refused;
    scan.refusal = status;
    scan.reason = std::move(reason);
    return scan;
}

// The HTTP token characters (letters, digits and the listed symbols), used for methods and header
// names.
bool isTokenChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool isToken(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isTokenChar);
}

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// Checks the limits on what has arrived of a head that is not complete yet.
HeadScan checkPartial(std::string_view bytes, const ServerLimits &limits)
{
    // Lines are split at LF here, so a line's length includes its CR, which is the extra byte
    // allowed. A last line with no LF yet is checked too. The count allows the request line plus
    // maxHeaderLines headers.
    if (bytes.size() > limits.maxHeadBytes)
        return refuse(431, "the request head is larger than " + std::to_string(limits.maxHeadBytes) + " bytes");
    size_t completeLines = 0;
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = std::min(bytes.find('\n', start), bytes.size());
        if (end - start > limits.maxLineBytes + 1)
            return refuse(431, "a request line or header is longer than " + std::to_string(limits.maxLineBytes) + " bytes");
        completeLines += end < bytes.size();
        start = end + 1;
    }
    if (completeLines > size_t(limits.maxHeaderLines) + 1)
        return refuse(431, "the request has more than " + std::to_string(limits.maxHeaderLines) + " header lines");
    return {};
}

// A line of a head holds no bare CR or LF.
bool isClean(std::string_view line)
{
    return line.find_first_of("\r\n") == std::string_view::npos;
}
} // namespace

std::optional<std::string> RequestHead::value(std::string_view name) const
{
    const std::string_view text = forwarded;
    // Starts after the request line's CRLF. The closing blank line has no colon, and the loop ends
    // at it, so only header lines are searched.
    for (size_t start = text.find("\r\n"); start != std::string_view::npos && start + 2 < text.size();) {
        start += 2;
        const size_t end = text.find("\r\n", start);
        const std::string_view line = text.substr(start, end - start);
        const size_t colon = line.find(':');
        if (colon != std::string_view::npos && equalsIgnoringCase(line.substr(0, colon), name))
            return std::string(trimmed(line.substr(colon + 1)));
        start = end;
    }
    return std::nullopt;
}

HeadScan scanRequestHead(std::string_view bytes, const ServerLimits &limits)
{
    size_t skipped = 0; // empty lines before a request are ignored
    // Skipped empty lines are counted into headBytes, so the caller consumes them along with the
    // head.
    while (bytes.substr(skipped, 2) == "\r\n")
        skipped += 2;
    const std::string_view rest = bytes.substr(skipped);
    const size_t end = rest.find("\r\n\r\n");
    // A head whose end lies beyond maxHeadBytes also goes to checkPartial, which then refuses it
    // because rest is at least that long.
    if (end == std::string_view::npos || end + 4 > limits.maxHeadBytes)
        return checkPartial(rest, limits);

    HeadScan scan;
    RequestHead &head = scan.head;
    head.headBytes = skipped + end + 4;
    const std::string_view text = rest.substr(0, end + 2); // every line with its CRLF
    size_t lineStart = text.find("\r\n");
    const std::string_view requestLine = text.substr(0, lineStart);
    lineStart += 2;
    if (requestLine.size() > limits.maxLineBytes)
        return refuse(431, "the request line is longer than " + std::to_string(limits.maxLineBytes) + " bytes");
    const size_t space1 = requestLine.find(' ');
    // Exactly two spaces must split the line: "GET /x HTTP/1.1" passes, while "GET /a b HTTP/1.1"
    // has a third space and is refused.
    const size_t space2 = requestLine.find(' ', space1 == std::string_view::npos ? space1 : space1 + 1);
    if (space1 == std::string_view::npos || space2 == std::string_view::npos ||
        requestLine.find(' ', space2 + 1) != std::string_view::npos)
        return refuse(400, "malformed request line");
    head.method = std::string(requestLine.substr(0, space1));
    head.target = std::string(requestLine.substr(space1 + 1, space2 - space1 - 1));
    const std::string_view version = requestLine.substr(space2 + 1);
    // isClean catches a lone CR or LF left inside the line, because lines were split only at CRLF.
    if (!isToken(head.method) || head.target.empty() || !isClean(requestLine) ||
        (version != "HTTP/1.1" && version != "HTTP/1.0"))
        return refuse(400, "malformed request line");
    head.forwarded.append(requestLine).append("\r\n");

    int lines = 0;
    bool hasLength = false;
    while (lineStart < text.size()) {
        const size_t lineEnd = text.find("\r\n", lineStart);
        const std::string_view line = text.substr(lineStart, lineEnd - lineStart);
        lineStart = lineEnd + 2;
        if (++lines > limits.maxHeaderLines)
            return refuse(431, "the request has more than " + std::to_string(limits.maxHeaderLines) + " header lines");
        if (line.size() > limits.maxLineBytes)
            return refuse(431, "a header is longer than " + std::to_string(limits.maxLineBytes) + " bytes");
        const size_t colon = line.find(':');
        if (colon == std::string_view::npos || !isToken(line.substr(0, colon)) || !isClean(line))
            return refuse(400, "malformed header line");
        const std::string_view name = line.substr(0, colon);
        const std::string_view value = trimmed(line.substr(colon + 1));
        if (equalsIgnoringCase(name, "Transfer-Encoding"))
            return refuse(411, "send the body with a Content-Length, not chunked");
        if (equalsIgnoringCase(name, "Content-Length")) {
            // At most 18 digits keeps stoull well inside 64 bits. Repeated headers must agree: two
            // "Content-Length: 5" pass, while 5 and 6 are refused.
            if (value.empty() || value.size() > 18 || !std::all_of(value.begin(), value.end(), ::isdigit))
                return refuse(400, "malformed Content-Length");
            const size_t length = std::stoull(std::string(value));
            if (hasLength && length != head.bodyBytes)
                return refuse(400, "conflicting Content-Length headers");
            hasLength = true;
            head.bodyBytes = length;
        }
        if (equalsIgnoringCase(name, "Expect")) {
            // Expect is consumed here and never forwarded; the last Expect header decides
            // expectContinue.
            head.expectContinue = equalsIgnoringCase(value, "100-continue");
            continue;
        }
        // The service serves no partial content: ranges of its answers are never sent.
        if (equalsIgnoringCase(name, "Range") || equalsIgnoringCase(name, "If-Range"))
            continue;
        head.forwarded.append(line).append("\r\n");
    }
    // The 413 scan keeps the head so the caller knows bodyBytes; its forwarded text lacks the
    // closing blank line.
    if (head.bodyBytes > limits.maxBodyBytes) {
        HeadScan tooLarge = refuse(413, "request body is too large");
        tooLarge.head = std::move(head);
        return tooLarge;
    }
    head.forwarded.append("\r\n");
    scan.status = HeadScan::Complete;
    return scan;
}
