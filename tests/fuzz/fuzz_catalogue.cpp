// Reads arbitrary bytes as a content catalogue and builds every list from it.
#include "catalogue.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const Catalogue catalogue(
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)),
        QStringLiteral("/nonexistent-fuzz-pictures"));
    const qsizetype total = catalogue.faqs().size() + catalogue.guides().size() +
                      catalogue.inspires().size() + catalogue.miniInspires().size() +
                      catalogue.keywords().size() + catalogue.styles().size() +
                      catalogue.artists().size() + catalogue.discoverSamples().size() +
                      catalogue.onboardingSamples().size();
    // Every entry of every list comes from a text of its own in the input (at least its two
    // quotes), and with no pictures beside it a catalogue always reports the missing ones.
    if (catalogue.themes().size() > 16 || 2 * total > qsizetype(size) ||
        catalogue.problems().isEmpty())
        __builtin_trap();
    return 0;
}
