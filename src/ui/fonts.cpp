/*
 * Registers the bundled faces once, then builds each font from their family plus an emoji
 * fallback, choosing the weight by name.
 */
#include "fonts.h"

#include <QFontDatabase>
#include <QtDebug>

namespace {
QString &bundledFamily()
{
    static QString family;
    return family;
}
} // namespace

void Fonts::registerBundled()
{
    static const bool done = [] {
        for (const char *face : {"Regular", "Medium", "SemiBold"}) {
            const QString path = QStringLiteral(":/Dreamloom/Ui/fonts/Inter-%1.otf").arg(face);
            const int id = QFontDatabase::addApplicationFont(path);
            if (id < 0) {
                qWarning() << "cannot load the bundled font" << path;
                continue;
            }
            // Each face that loads sets the family, so the last one wins. If none loads, the
            // family stays empty and each failure logs a warning.
            bundledFamily() = QFontDatabase::applicationFontFamilies(id).value(0);
        }
        return true;
    }();
    Q_UNUSED(done);
}

QFont Fonts::font(const QString &name, qreal pixelSize)
{
    registerBundled();
    // Emoji in prompts come from the colour emoji font where the interface font has none.
    QFont font;
    font.setFamilies({bundledFamily(), QStringLiteral("Noto Color Emoji")});
    // The size is rounded and kept at least 1: 13.6 gives 14, and 0.3 gives 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    if (name == QLatin1String("Gelion-Medium"))
        font.setWeight(QFont::Medium);
    else if (name == QLatin1String("Gelion-SemiBold"))
        font.setWeight(QFont::DemiBold);
    else
        font.setWeight(QFont::Normal);
    return font;
}
