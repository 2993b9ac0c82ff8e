// Arbitrary bytes as the start of a request, read by the service's front layer before the HTTP
// library: a complete head stays within the bytes and the limits, and what is handed on reads
// back as the same request.
#include "requesthead.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char *>(data), size);
    ServerLimits limits;
    limits.maxHeaderLines = 8;
    limits.maxLineBytes = 64;
    limits.maxHeadBytes = 256;
    limits.maxBodyBytes = 1000;
    const HeadScan scan = scanRequestHead(bytes, limits);
    if (scan.status == HeadScan::Refused && (scan.refusal < 400 || scan.reason.empty()))
        __builtin_trap();
    if (scan.status != HeadScan::Complete)
        return 0;
    const RequestHead &head = scan.head;
    if (head.headBytes > size || head.bodyBytes > limits.maxBodyBytes || head.forwarded.size() > head.headBytes)
        __builtin_trap();
    const HeadScan again = scanRequestHead(head.forwarded, limits);
    if (again.status != HeadScan::Complete || again.head.forwarded != head.forwarded ||
        again.head.bodyBytes != head.bodyBytes || again.head.target != head.target)
        __builtin_trap();
    return 0;
}
