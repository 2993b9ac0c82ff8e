/*
 * Checks the shipped data: the shared catalogue loads without problems, with 16 themes that have
 * pictures, non-empty style and artist chips, and every numbered blur picture. It also checks that
 * the discover feed matches each default sample's size, prompt and seed. For one themed sample it
 * composes the request, generates a picture locally and compares it in grey level with the
 * sample's stored picture.
 */
#include "catalogue.h"
#include "composition.h"
#include "defaults.h"
#include "picturegenerator.h"

#include <gtest/gtest.h>

namespace {
// Whether two pictures look alike within JPEG loss.
double meanDifference(const QImage &a, const QImage &b)
{
    // Both are brought to 32-bit RGB so qGray reads them alike whatever their format; y is read at
    // x's coordinates, so callers pass pictures of one size.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double total = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col)
            total += qAbs(qGray(x.pixel(col, row)) - qGray(y.pixel(col, row)));
    // Mean absolute grey difference per pixel: two pictures that differ by 4 grey levels
    // everywhere give 4.0, the bound used below.
    return total / (x.width() * x.height());
}
} // namespace

TEST(ShippedSamples, TheBundledCatalogueKeepsItsRulesAndHasEveryPicture)
{
    const Catalogue &catalogue = Catalogue::shared(); // stops the program when broken
    EXPECT_EQ(catalogue.problems(), QStringList());
    ASSERT_EQ(catalogue.themes().size(), 16);
    for (const Constants::ThemePtr &theme : catalogue.themes())
        EXPECT_TRUE(theme->image.image().has_value()) << theme->name.toStdString();
    for (const NamedPicture &chip : catalogue.styles() + catalogue.artists())
        EXPECT_FALSE(chip.picture.size().isEmpty()) << chip.name.toStdString();
    // Each of the two stems runs 1 to 15, from BlurIM1 to BlurBG15, and every one must load as a
    // non-null image.
    for (int n = 1; n <= 15; ++n)
        for (const char *stem : {"BlurIM", "BlurBG"})
            EXPECT_FALSE(QImage(Catalogue::bundledPicturePath(QStringLiteral("%1%2").arg(stem).arg(n))).isNull());
}

TEST(ShippedSamples, TheFeedShowsWhatEachSamplesPromptAndSettingsMakeHere)
{
    Defaults::install();
    Discover feed;
    feed.loadSamples();
    const QList<DiscoverSample> &samples = Defaults::discoverSamples();
    // The feed holds one model per default sample in the same order, so index i of both lists is
    // compared.
    ASSERT_EQ(feed.imageDatas.size(), samples.size());
    ASSERT_GE(samples.size(), 36);
    for (qsizetype i = 0; i < samples.size(); ++i) {
        const ModelPtr &model = feed.imageDatas.at(i);
        EXPECT_EQ(model->size, QSizeF(samples.at(i).picture.size()));
        EXPECT_EQ(model->prompt, samples.at(i).prompt);
        // A sample without a stored seed is not checked for one.
        if (samples.at(i).seed) {
            EXPECT_EQ(model->seed, *samples.at(i).seed);
        }
    }

    // A sample with a stored seed: generating from its record gives its picture.
    for (const ModelPtr &model : feed.imageDatas) {
        // Only the first model with a theme is generated again; the loop breaks after it.
        if (!model->theme())
            continue;
        const QJsonObject p = composeParameters(*model);
        const QImage made = generatePicture({p["prompt"].toString(), p["negative_prompt"].toString(),
                                             p["model_name"].toString(), p["width"].toInt(),
                                             p["height"].toInt(), p["seed"].toInteger(),
                                             p["num_inference_steps"].toInt(), p["scale"].toDouble()});
        ASSERT_EQ(made.size(), model->imageOutput()->size());
        EXPECT_LT(meanDifference(made, *model->imageOutput()), 4.0) << model->prompt.toStdString();
        // The first feed picture, scaled to the same size, must differ by more than the bound, so
        // the match above is not one that any picture would pass.
        EXPECT_GT(meanDifference(made, feed.imageDatas.at(0)->imageOutput()->scaled(made.size())), 4.0);
        break;
    }
    Discover::setSampleSource({});
}
