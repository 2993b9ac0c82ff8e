#include "imagehistory.h"

#include "eventloop.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {
// A noisy picture, so that packing cannot cheat with a trivial one.
QImage picture(int seed, QImage::Format format = QImage::Format_RGB32)
{
    QImage image(96, 64, format);
    QRandomGenerator random(quint32(seed + 1));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, qRgba(x * 2 + seed, y * 3, int(random.bounded(256)), 255 - int(random.bounded(200)) * (format == QImage::Format_ARGB32)));
    return image;
}
} // namespace

TEST(ImageHistory, PacksOldPicturesAndGivesThemBackPixelIdentical)
{
    for (QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32}) {
        // GIVEN a budget of three pictures held as they are
        const qsizetype one = picture(0, format).sizeInBytes();
        ImageHistory history(3 * one, false);
        history.seed(picture(0, format));
        // WHEN nine edits are pushed
        for (int i = 1; i < 10; ++i)
            history.push(picture(i, format));
        // THEN all but the budget are packed, and every picture comes back exactly
        EXPECT_GE(history.packedCount(), 7);
        EXPECT_LT(history.heldBytes(), 10 * one);
        for (int i = 8; i >= 0; --i) {
            const std::optional<QImage> back = history.undo(true);
            ASSERT_TRUE(back);
            EXPECT_EQ(*back, picture(i, format)) << i;
            EXPECT_EQ(back->format(), format);
        }
        EXPECT_FALSE(history.undo(true));
        for (int i = 1; i < 10; ++i)
            EXPECT_EQ(history.redo(true), picture(i, format)) << i;
    }
}

TEST(ImageHistory, PacksOnAWorkerWithoutLosingAnything)
{
    ImageHistory history(picture(0).sizeInBytes(), true);
    history.seed(picture(0));
    for (int i = 1; i < 6; ++i)
        history.push(picture(i));
    ASSERT_TRUE(waitUntil([&] { return history.packedCount() >= 3; }));
    // A push after undos drops the redo tail, packed or not.
    history.undo(true);
    history.undo(true);
    history.push(picture(42));
    EXPECT_EQ(history.count(), 5);
    EXPECT_FALSE(history.redo(false));
    for (int i : {3, 2, 1, 0})
        EXPECT_EQ(history.undo(true), picture(i)) << i;
}
