/*
 * Maps a fixed set of colour names to colours; the lookup is exact and case-sensitive.
 */
#include "palette.h"

#include <QHash>
#include <QtDebug>

QColor Palette::color(const QString &name)
{
    // A function-local static, built on the first call and shared by every later one.
    static const QHash<QString, QColor> colors = {
        {QStringLiteral("Primary"), QColor(0x8C, 0x5B, 0xFF)},
        {QStringLiteral("Gradient_1"), QColor(0x6E, 0x5B, 0xFF)},
        {QStringLiteral("Gradient_2"), QColor(0xFF, 0x5E, 0xA8)},
        {QStringLiteral("White"), QColor(0xFF, 0xFF, 0xFF)},
        {QStringLiteral("Black"), QColor(0x00, 0x00, 0x00)},
        {QStringLiteral("Block"), QColor(0x1A, 0x1A, 0x1F)},
        {QStringLiteral("Gray5"), QColor(0x0D, 0x0D, 0x10)},
        {QStringLiteral("Gray30"), QColor(0x4D, 0x4D, 0x55)},
        {QStringLiteral("Gray50"), QColor(0x80, 0x80, 0x88)},
        {QStringLiteral("Gray70"), QColor(0xB3, 0xB3, 0xBA)},
        {QStringLiteral("Sub_Red"), QColor(0xFF, 0x4D, 0x5E)},
        {QStringLiteral("Dropdown"), QColor(0x26, 0x26, 0x2D)},
    };
    const auto it = colors.constFind(name);
    // An unknown name logs a warning and returns fully transparent, so a misspelt name draws
    // nothing instead of failing.
    if (it == colors.cend()) {
        qWarning() << "unknown palette colour" << name;
        return Qt::transparent;
    }
    return *it;
}
