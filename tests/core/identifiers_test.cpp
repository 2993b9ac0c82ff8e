/*
 * Checks the random draws for range and spread, and the image resizing for its rounded target size
 * and for redrawing the whole picture into it.
 */
#include "identifiers.h"
#include "imageresize.h"

#include <QSet>
#include <gtest/gtest.h>

TEST(RandomDrawTest, DrawsStayInRangeAndReachEveryValue)
{
    // A small bound makes a biased or off-by-one draw visible quickly.
    QList<int> seen(7, 0);
    for (int i = 0; i < 7000; ++i) {
        const auto v = RandomDraw::index(7);
        ASSERT_GE(v, 0);
        ASSERT_LT(v, 7);
        ++seen[v];
    }
    // With 7000 draws over 7 values each expects 1000; a floor of 800 leaves room for chance but
    // catches a value drawn far too rarely.
    for (int count : seen)
        EXPECT_GT(count, 800); // each of 7 values expects 1000
    for (int i = 0; i < 1000; ++i) {
        const auto seed = RandomDraw::seed();
        ASSERT_GE(seed, 0);
        ASSERT_LE(seed, RandomDraw::SEED_MAX);
    }
    EXPECT_EQ(RandomDraw::below(1), 0u);
}

TEST(ResizeImageTest, RedrawsWholePictureIntoTargetSize)
{
    QImage source(100, 50, QImage::Format_RGB32);
    source.fill(Qt::white);
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            source.setPixel(x, y, qRgb(0, 0, 0)); // left half black
    // A width of 40.2 is rounded up to 41. Pixel 2 lies in the black left half and pixel 38 in the
    // white right half.
    const QImage result = resizeImage(source, QSizeF(40.2, 20));
    EXPECT_EQ(result.size(), QSize(41, 20));
    EXPECT_LT(qGray(result.pixel(2, 10)), 30);
    EXPECT_GT(qGray(result.pixel(38, 10)), 225);
    // A width a hair above 512 stays 512 rather than going up to 513, while a height of 0.2 still
    // yields one pixel.
    EXPECT_EQ(pixelSize(QSizeF(512.0000001, 0.2)), QSize(512, 1));
}
