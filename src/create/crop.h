#pragma once

#include <QSizeF>
#include <QString>
#include <array>
#include <optional>

// The nine aspect ratios of the ratio picker, in display order (5:4 before 4:5). Each names
// its icon by its raw value and sets a size whose long side is 512.
enum class Crop { square, m2_3, m3_2, m3_4, m4_3, m5_4, m4_5, m9_16, m16_9 };

namespace Crops {
inline constexpr std::array<Crop, 9> all = {Crop::square, Crop::m2_3, Crop::m3_2,
                                            Crop::m3_4,   Crop::m4_3, Crop::m5_4,
                                            Crop::m4_5,   Crop::m9_16, Crop::m16_9};

// "Square", "2_3", "3_2", ...
QString rawValue(Crop crop);
// The case with that raw value, if any.
std::optional<Crop> fromRaw(const QString &raw);
// The list label: the raw value with "_" shown as ":" ("Square", "2:3", ...).
QString label(Crop crop);
// The header text: as the label, but "1:1" for the square.
QString headerText(Crop crop);
// The case a "W:H" text names ("1:1" is the square); none for any other text.
std::optional<Crop> fromRatioText(const QString &text);
// The size this ratio sets, unrounded (2:3 is 341.333… × 512).
QSizeF cropSize(Crop crop);
// The case whose ratio is nearest to size's; ties go to the later case.
Crop closestCrop(QSizeF size);
} // namespace Crops
