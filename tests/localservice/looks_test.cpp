// The sixteen themes' looks, measured on the pixels of one prompt and seed.
#include "catalogue.h"
#include "composition.h"
#include "picturegenerator.h"

#include <QSet>
#include <gtest/gtest.h>

namespace
{
const QString Prompt = QStringLiteral("a red fox in the snow");

// The picture a generation with this theme gets from the local service.
QImage themed(const Constants::ThemePtr &theme)
{
    Model model;
    model.setTheme(theme);
    model.prompt = Prompt;
    model.size = QSizeF(256, 256);
    model.seed = 7;
    const QJsonObject p = composeParameters(model);
    return generatePicture({p["prompt"].toString(), p["negative_prompt"].toString(),
                            p["model_name"].toString(), p["width"].toInt(), p["height"].toInt(),
                            p["seed"].toInteger(), p["num_inference_steps"].toInt(),
                            p["scale"].toDouble()});
}

// Mean absolute difference per channel, 0...255.
double difference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

// Share of the coloured pixels whose hue lies more than 20 degrees from the most common hue.
double offHueShare(const QImage &image)
{
    QList<int> hues;
    int counts[360] = {};
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            if (c.hsvSaturation() > 30 && c.value() > 30) {
                hues.append(c.hsvHue());
                ++counts[c.hsvHue()];
            }
        }
    const int common =
        int(std::max_element(std::begin(counts), std::end(counts)) - std::begin(counts));
    const auto off = std::count_if(hues.begin(), hues.end(), [&](int h) {
        return std::min(std::abs(h - common), 360 - std::abs(h - common)) > 20;
    });
    return hues.isEmpty() ? 0 : double(off) / double(hues.size());
}

const Constants::ThemePtr &themeNamed(const char *name)
{
    for (const Constants::ThemePtr &theme : Catalogue::shared().themes())
        if (theme->name == QLatin1String(name))
            return theme;
    static const Constants::ThemePtr none;
    return none;
}
} // namespace

TEST(LooksTest, EveryThemeLooksUnlikeEveryOther)
{
    const QList<Constants::ThemePtr> &themes = Catalogue::shared().themes();
    ASSERT_EQ(themes.size(), 16);
    QList<QImage> pictures;
    for (const Constants::ThemePtr &theme : themes)
        pictures.append(themed(theme));
    // The closest pair was 19 apart when the looks were made (Fantasy and Dreamscape).
    for (qsizetype i = 0; i < pictures.size(); ++i)
        for (qsizetype j = i + 1; j < pictures.size(); ++j)
            EXPECT_GT(difference(pictures[i], pictures[j]), 15.0)
                << themes[i]->name.toStdString() << " and " << themes[j]->name.toStdString();
    // Looks drawn with random strokes and cells are the same for the same parameters.
    for (const char *name : {"Oil Painting", "Stained Glass", "Low Poly", "Watercolor"})
        EXPECT_EQ(themed(themeNamed(name)), pictures[themes.indexOf(themeNamed(name))]) << name;
}

TEST(LooksTest, EachLookKeepsItsMarks)
{
    // A sketch is one ink on paper: nearly every coloured pixel has the same hue.
    const QImage sketch = themed(themeNamed("Ink Sketch"));
    EXPECT_LT(offHueShare(sketch), 0.03);

    // Pixel art: at most 32 colours, each 4 x 4 cell of a 256 picture one colour.
    const QImage pixels = themed(themeNamed("Pixel Art"));
    QSet<QRgb> colours;
    int offGrid = 0;
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            colours.insert(pixels.pixel(x, y));
            offGrid += pixels.pixel(x, y) != pixels.pixel(x - x % 4, y - y % 4);
        }
    EXPECT_LE(colours.size(), 32);
    EXPECT_EQ(offGrid, 0);

    // Stained glass: dark lead lines between cells of flat colour (inside a cell, away from its
    // lead, neighbours are alike).
    const QImage glass = themed(themeNamed("Stained Glass"));
    const int w = glass.width(), h = glass.height();
    auto isDark = [&](int x, int y) { return qGray(glass.pixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1))) < 50; };
    auto nearLead = [&](int x, int y) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                if (isDark(x + dx, y + dy))
                    return true;
        return false;
    };
    int dark = 0, pairs = 0, steps = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x + 1 < w; ++x) {
            dark += isDark(x, y);
            if (nearLead(x, y) || nearLead(x + 1, y))
                continue;
            const QRgb p = glass.pixel(x, y), q = glass.pixel(x + 1, y);
            ++pairs;
            steps += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q)) > 12;
        }
    const double darkShare = double(dark) / (w - 1) / h;
    EXPECT_GT(darkShare, 0.08);
    EXPECT_LT(darkShare, 0.45);
    EXPECT_LT(double(steps) / pairs, 0.02);
}
