// The pictures the service answers with: sizes, determinism and what each operation does.
#include "picturemeasures.h"
#include "servicefixture.h"

#include <QPainter>
#include <QRandomGenerator>

namespace {
// Mean absolute difference per channel over a rectangle, in 0...255.
double meanDifference(const QImage &a, const QImage &b, QRect area)
{
    // Loops over QRect's inclusive bounds, top to bottom and left to right, so that the width() ×
    // height() divisor counts the same pixels that were summed.
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * area.width() * area.height());
}
} // namespace

TEST_F(ServiceFixture, TextToImageIsDeterministicAndSizedAsAsked)
{
    const QJsonObject parameters = generationParameters(); // 320 x 512
    const auto first = textToImage(parameters);
    const auto second = textToImage(generationParameters());
    QJsonObject otherSeed = generationParameters();
    otherSeed["seed"] = 4243;
    const auto third = textToImage(otherSeed);
    ASSERT_TRUE(first && second && third);
    ASSERT_EQ(first->status, 200) << first->body;
    EXPECT_EQ(first->get_header_value("Content-Type"), "image/jpeg");
    // The same parameters must give byte-identical JPEG bodies, not just similar pictures.
    EXPECT_EQ(first->body, second->body);
    EXPECT_NE(first->body, third->body);
    EXPECT_EQ(decoded(first).size(), QSize(320, 512));

    QJsonObject fractional = generationParameters(); // what image-to-image sizes look like
    fractional["width"] = 512;
    fractional["height"] = 341.33;
    // A fractional height of 341.33 is accepted and the picture comes back 341 pixels high.
    EXPECT_EQ(decoded(textToImage(fractional)).size(), QSize(512, 341));
}

TEST_F(ServiceFixture, ImageToImageMovesTheInputInProportionToStrength)
{
    // A blue field with a yellow rectangle, so that any change the operation makes shows clearly
    // in the per-channel difference.
    QImage input(256, 192, QImage::Format_RGB32);
    QPainter painter(&input);
    painter.fillRect(input.rect(), QColor(40, 90, 200));
    painter.fillRect(QRect(60, 40, 120, 100), QColor(240, 220, 40));
    painter.end();

    QJsonObject parameters = generationParameters();
    parameters["width"] = 256;
    parameters["height"] = 192;
    // Starting at −1 lets the first strength, whose change is 0 or more, pass the comparison
    // below.
    double previous = -1;
    for (double strength : {0.0, 0.5, 1.0}) {
        SCOPED_TRACE(strength);
        parameters["strength"] = strength;
        const QImage out = decoded(imageToImage(input, parameters));
        ASSERT_EQ(out.size(), input.size());
        const double change = meanDifference(out, input, input.rect());
        if (strength == 0.0) {
            EXPECT_LT(change, 3.0); // only JPEG loss
        }
        // Each higher strength must move the output more than 10 levels past the one before. For
        // example, if strength 0 changes 2 levels, strength 0.5 must change more than 12.
        EXPECT_GT(change, previous + (strength == 0.0 ? 0.0 : 10.0));
        previous = change;
    }
    parameters["strength"] = 1.5;
    // Strength is refused outside its range; 1.5 gives 400.
    EXPECT_EQ(imageToImage(input, parameters)->status, 400);
}

TEST_F(ServiceFixture, EnhanceImageUpscalesByOutscale)
{
    QImage picture(200, 150, QImage::Format_RGB32);
    picture.fill(QColor(120, 60, 30));
    // Outscale travels as form text. A 200 × 150 picture must come back at 800 × 600 for "4" and
    // at 400 × 300 for "2".
    for (const auto &[outscale, size] : {std::pair{"4", QSize(800, 600)}, std::pair{"2", QSize(400, 300)}}) {
        SCOPED_TRACE(outscale);
        const auto result = enhance("/enhance_image", {jpeg("image", "test.jpeg", picture), field("outscale", outscale)});
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
        EXPECT_EQ(decoded(result).size(), size);
    }
}

TEST_F(ServiceFixture, RestoreFaceRemovesNoiseAndKeepsTheSize)
{
    QImage noisy(160, 120, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x) {
            // bounded(41) gives 0 to 40, so n runs from −20 to 20. The seeded generator makes the
            // noise repeatable, and the channels get +n, +n/2 and −n, so the noise is coloured.
            const int base = x < 80 ? 70 : 180, n = int(random.bounded(41)) - 20;
            noisy.setPixel(x, y, qRgb(base + n, base + n / 2, base - n));
        }
    // The baseline is the noisy picture after a JPEG round trip, so roughness is compared against
    // what a JPEG carries rather than the raw pixels.
    const QImage sent = JpegCodec::decode(JpegCodec::encode(noisy, 100)).image;
    const auto result = enhance("/restore_face", {jpeg("image", "test.jpeg", noisy)});
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << result->body;
    const QImage restored = decoded(result);
    ASSERT_EQ(restored.size(), noisy.size());
    // Restoring must remove over 40% of the fine texture.
    EXPECT_LT(roughness(restored), roughness(sent) * 0.6);
    // The edge between the two halves stays sharp.
    EXPECT_GT(qGray(restored.pixel(84, 60)) - qGray(restored.pixel(76, 60)), 80);
}

TEST_F(ServiceFixture, RemoveObjectFillsTheMaskedRegionAndKeepsTheRest)
{
    QImage picture(256, 192, QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.fillRect(picture.rect(), QColor(30, 120, 200));
    painter.fillRect(QRect(100, 70, 40, 40), QColor(230, 30, 30)); // the object
    painter.end();
    // White marks pixels to keep. The black square covers 94 to 145 each way, 6 pixels beyond the
    // 100 to 139 object on every side.
    QImage mask(256, 192, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter maskPainter(&mask);
    maskPainter.fillRect(QRect(94, 64, 52, 52), Qt::black); // the stroke over it
    maskPainter.end();

    const auto result = enhance("/remove_object", {jpeg("image", "image.jpeg", picture), jpeg("mask", "mask.jpeg", mask)});
    ASSERT_TRUE(result);
    ASSERT_EQ(result->status, 200) << result->body;
    const QImage out = decoded(result);
    ASSERT_EQ(out.size(), picture.size());
    const QRgb sky = qRgb(30, 120, 200);
    const QRect object(100, 70, 40, 40);
    // Sums only the red channel against the sky's red of 30, since the object differs from the sky
    // mostly in red.
    double objectLeft = 0;
    for (int y = object.top(); y <= object.bottom(); ++y)
        for (int x = object.left(); x <= object.right(); ++x)
            objectLeft += std::abs(qRed(out.pixel(x, y)) - qRed(sky));
    // An average red difference under 25 per pixel means the filled area reads as sky.
    EXPECT_LT(objectLeft / (40 * 40), 25.0); // the red square is gone
    // Rows 0 to 59 lie above the mask, which starts at row 64; rows 125 to 191 lie below it, which
    // ends at row 115. Both must differ by less than 3 levels.
    EXPECT_LT(meanDifference(out, picture, QRect(0, 0, 256, 60)), 3.0);    // above the mask: kept
    EXPECT_LT(meanDifference(out, picture, QRect(0, 125, 256, 67)), 3.0);  // below the mask: kept
}
