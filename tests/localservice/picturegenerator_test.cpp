// The procedural picture generator: deterministic, and steered by every parameter.
#include "picturegenerator.h"
#include "picturemeasures.h"

#include <gtest/gtest.h>

namespace {
// The common base request; each test changes one field of it so that any difference in the
// pictures comes from that field.
PictureRequest request(const QString &prompt = QStringLiteral("misty mountains at dawn"))
{
    PictureRequest r;
    r.prompt = prompt;
    r.width = 192;
    r.height = 128;
    r.seed = 99;
    return r;
}

// Mean absolute gray difference per pixel, in 0 to 255: 0 for identical pictures, 255 if one is
// all black and the other all white. Reads b at a's coordinates, so b must be at least as large.
double meanDifference(const QImage &a, const QImage &b)
{
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            sum += std::abs(qGray(a.pixel(x, y)) - qGray(b.pixel(x, y)));
    return sum / (double(a.width()) * a.height());
}

// Standard deviation of gray computed as sqrt(E[g²] − E[g]²). Example: half black and half white
// gives a mean of 127.5 and a mean square of 32512.5, so sqrt(32512.5 − 16256.25) = 127.5.
double grayDeviation(const QImage &image)
{
    double sum = 0, squares = 0;
    const double n = double(image.width()) * image.height();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const double g = qGray(image.pixel(x, y));
            sum += g;
            squares += g * g;
        }
    return std::sqrt(squares / n - (sum / n) * (sum / n));
}

// Mean of blue minus red: positive for cool pictures.
double coolness(const QImage &image)
{
    // The result lies between −255 (pure red) and +255 (pure blue).
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += qBlue(image.pixel(x, y)) - qRed(image.pixel(x, y));
    return sum / (double(image.width()) * image.height());
}
} // namespace

TEST(PictureGeneratorTest, SameRequestSamePixelsOtherSeedOtherPicture)
{
    const QImage first = generatePicture(request());
    EXPECT_EQ(first.size(), QSize(192, 128));
    // QImage equality compares pixels, so this proves the same request gives the same pixels.
    EXPECT_EQ(first, generatePicture(request()));
    PictureRequest other = request();
    other.seed = 100;
    // Changing only the seed must move the average gray by more than 5 levels.
    EXPECT_GT(meanDifference(first, generatePicture(other)), 5.0);
}

TEST(PictureGeneratorTest, EachModelHasItsOwnLook)
{
    // The empty name stands for the default model; all 6 pairs of these 4 models must differ by
    // more than 4 gray levels.
    const QString models[] = {"", "midjourney", "anythingv3", "3dArt"};
    QList<QImage> pictures;
    for (const QString &model : models) {
        PictureRequest r = request();
        r.modelName = model;
        pictures.append(generatePicture(r));
    }
    for (int i = 0; i < pictures.size(); ++i)
        for (int j = i + 1; j < pictures.size(); ++j)
            EXPECT_GT(meanDifference(pictures[i], pictures[j]), 4.0) << models[i].toStdString() << " vs " << models[j].toStdString();
}

TEST(PictureGeneratorTest, WordsStepsAndScaleSteerThePicture)
{
    PictureRequest sea = request(QStringLiteral("deep blue ocean waves"));
    PictureRequest fire = request(QStringLiteral("red fire and lava"));
    // Words alone must shift the blue-minus-red mean by more than 40.
    EXPECT_GT(coolness(generatePicture(sea)), coolness(generatePicture(fire)) + 40);

    PictureRequest few = request(QStringLiteral("abstract marble"));
    few.steps = 10;
    PictureRequest many = few;
    many.steps = 35;
    // Going from 10 to 35 steps must add at least 10% more fine texture.
    EXPECT_GT(roughness(generatePicture(many)), roughness(generatePicture(few)) * 1.1);

    PictureRequest soft = request();
    soft.scale = 1;
    PictureRequest hard = soft;
    hard.scale = 20;
    // Going from scale 1 to scale 20 must raise gray contrast by at least 30%.
    EXPECT_GT(grayDeviation(generatePicture(hard)), grayDeviation(generatePicture(soft)) * 1.3);
}

TEST(PictureGeneratorTest, NegativePromptTakesAMoodAway)
{
    PictureRequest plain = request(QStringLiteral("a sunset over the ocean"));
    PictureRequest withoutSunset = plain;
    withoutSunset.negativePrompt = QStringLiteral("sunset");
    // Taking "sunset" away through the negative prompt must make the picture cooler by more than
    // 20.
    EXPECT_GT(coolness(generatePicture(withoutSunset)), coolness(generatePicture(plain)) + 20);
}

namespace {
// Takes a plain function pointer; the captureless lambdas in greenness and redShare convert to it
// implicitly.
double mean(const QImage &image, int (*channel)(QRgb))
{
    double sum = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            sum += channel(image.pixel(x, y));
    return sum / (double(image.width()) * image.height());
}

double brightness(const QImage &image) { return mean(image, qGray); }
double greenness(const QImage &image)
{
    return mean(image, [](QRgb p) { return qGreen(p) - (qRed(p) + qBlue(p)) / 2; });
}
double redShare(const QImage &image)
{
    // Scores 1 for each pixel whose red beats both green and blue by more than 60, so the mean is
    // a share between 0 and 1. For example (200,100,100) counts and (200,150,100) does not.
    return mean(image, [](QRgb p) { return qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60 ? 1 : 0; });
}

// Share of stone-grey pixels in the lower third, where a meadow is green.
double stoneShare(const QImage &image)
{
    // For a height of 128, the lower third starts at row 128*2/3 = 85, giving 43 rows. The divisor
    // uses the same integer expression, so it matches the rows that were scanned.
    int stone = 0;
    for (int y = image.height() * 2 / 3; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c(image.pixel(x, y));
            // Pale grey: QColor HSV saturation under 40 and value over 90, both on a 0 to 255
            // scale.
            stone += c.hsvSaturation() < 40 && c.value() > 90;
        }
    return double(stone) / (double(image.width()) * (image.height() - image.height() * 2 / 3));
}
} // namespace

TEST(PictureGeneratorTest, WordsChangeWhatTheySay)
{
    // Snow must make the picture brighter than night by more than 60 gray levels.
    EXPECT_GT(brightness(generatePicture(request(QStringLiteral("a fox in the snow")))),
              brightness(generatePicture(request(QStringLiteral("a fox at night")))) + 60);
    EXPECT_GT(greenness(generatePicture(request(QStringLiteral("a deer in a forest")))),
              greenness(generatePicture(request(QStringLiteral("a deer in the desert")))) + 20);

    PictureRequest red = request(QStringLiteral("a red car by a red house under a red sky"));
    // At least 5% strongly red pixels with "red" in the prompt, and under 0.2% once the negative
    // prompt names it.
    EXPECT_GT(redShare(generatePicture(red)), 0.05);
    red.negativePrompt = QStringLiteral("red");
    EXPECT_LT(redShare(generatePicture(red)), 0.002);

    // A subject the prompt names is drawn; the negative prompt takes it out again.
    PictureRequest castle = request(QStringLiteral("a castle in a meadow"));
    // The castle must cover over 10% of the lower third, and under 1% once the negative prompt
    // names it.
    EXPECT_GT(stoneShare(generatePicture(castle)), 0.1);
    castle.negativePrompt = QStringLiteral("castle");
    EXPECT_LT(stoneShare(generatePicture(castle)), 0.01);
}
