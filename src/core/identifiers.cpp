#include "identifiers.h"

#include <QRandomGenerator>
#include <QUuid>

namespace Identifiers {
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
} // namespace Identifiers

namespace RandomDraw {
namespace {
__extension__ typedef unsigned __int128 Uint128;
}

std::uint64_t below(std::uint64_t bound)
{
    Q_ASSERT(bound > 0);
    // Multiply a 64-bit draw by bound as a 128-bit product and keep the high half; draws whose
    // low half falls below 2^64 mod bound would be over-represented and are drawn again.
    const std::uint64_t threshold = (0 - bound) % bound;
    auto *source = QRandomGenerator::system();
    for (;;) {
        const Uint128 product = static_cast<Uint128>(source->generate64()) * bound;
        if (static_cast<std::uint64_t>(product) >= threshold)
            return static_cast<std::uint64_t>(product >> 64);
    }
}

std::int64_t seed()
{
    return static_cast<std::int64_t>(below(SEED_MAX + 1));
}

qsizetype index(qsizetype count)
{
    Q_ASSERT(count > 0);
    return static_cast<qsizetype>(below(static_cast<std::uint64_t>(count)));
}
} // namespace RandomDraw
