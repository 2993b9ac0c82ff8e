/*
 * Maps each Crop to its stored name, display label, header text and 512-long-side size, and finds
 * the crop nearest to any size. The lookups from text scan Crops::all and compare each crop's
 * text.
 */
#include "crop.h"

#include <cmath>

namespace Crops {

QString rawValue(Crop crop)
{
    static const std::array<const char *, 9> raw = {"Square", "2_3", "3_2",  "3_4", "4_3",
                                                    "5_4",    "4_5", "9_16", "16_9"};
    // The enum value indexes the table, so the order of the table must match the enum's order.
    return QLatin1String(raw[static_cast<size_t>(crop)]);
}

std::optional<Crop> fromRaw(const QString &raw)
{
    for (Crop crop : all)
        if (rawValue(crop) == raw)
            return crop;
    return std::nullopt;
}

QString label(Crop crop)
{
    // Example: "2_3" becomes "2:3", and "Square" is left unchanged.
    return rawValue(crop).replace(QLatin1Char('_'), QLatin1Char(':'));
}

QString headerText(Crop crop)
{
    return crop == Crop::square ? QStringLiteral("1:1") : label(crop);
}

std::optional<Crop> fromRatioText(const QString &text)
{
    // Only header-text forms are accepted, such as "1:1" or "16:9", never "Square".
    for (Crop crop : all)
        if (headerText(crop) == text)
            return crop;
    return std::nullopt;
}

QSizeF cropSize(Crop crop)
{
    constexpr double side = 512;
    switch (crop) {
    case Crop::square:
        return {side, side};
    case Crop::m2_3:
        // The short side comes out as a fraction: for example m5_4 is 512×409.6 and m9_16 is
        // 288×512.
        return {side * 2 / 3, side};
    case Crop::m3_2:
        return {side, side * 2 / 3};
    case Crop::m3_4:
        return {side * 3 / 4, side};
    case Crop::m4_3:
        return {side, side * 3 / 4};
    case Crop::m5_4:
        return {side, side * 4 / 5};
    case Crop::m4_5:
        return {side * 4 / 5, side};
    case Crop::m9_16:
        return {side * 9 / 16, side};
    case Crop::m16_9:
        return {side, side * 9 / 16};
    }
    // This is reached only for a value outside the enum's cases.
    return {side, side};
}

Crop closestCrop(QSizeF size)
{
    // Example: a 600×400 size wants a ratio of 1.5. It matches m3_2 (512 by 341.33) exactly.
    const double wanted = size.width() / size.height();
    const auto distance = [wanted](Crop crop) {
        const QSizeF s = cropSize(crop);
        return std::abs(s.width() / s.height() - wanted);
    };
    Crop best = Crop::square;
    for (Crop crop : all)
        if (!(distance(best) < distance(crop)))
            best = crop;
    return best;
}

} // namespace Crops
