#pragma once

#include <QString>
#include <cstdint>

namespace Identifiers {
// A new random UUID as 36 upper-case hexadecimal digits with hyphens (8-4-4-4-12).
QString newId();
} // namespace Identifiers

namespace RandomDraw {
// The largest seed a draw can give; seeds are uniform over 0 ... SEED_MAX inclusive.
inline constexpr std::int64_t SEED_MAX = 1'000'000;

// A uniform integer in 0 ... bound - 1 without modulo bias (bound > 0), from the system source.
std::uint64_t below(std::uint64_t bound);
// A fresh seed, uniform over 0 ... SEED_MAX.
std::int64_t seed();
// A uniform position in a list of count elements (count > 0).
qsizetype index(qsizetype count);
} // namespace RandomDraw
