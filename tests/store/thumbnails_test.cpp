#include "storetestsupport.h"
#include "thumbnailcache.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(ThumbnailCache, DecodesFilesAtDisplaySizeWithoutDecodingThePictureItself)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.jpeg");
    ASSERT_TRUE(writeJpeg(path, 512, 256, Qt::darkRed));
    const LazyImage stored = LazyImage::fromFile(path);
    ThumbnailCache cache;

    const QImage thumbnail = cache.thumbnail(stored, QSize(100, 100));
    EXPECT_EQ(thumbnail.size(), QSize(100, 50));
    EXPECT_FALSE(stored.isLoaded());
    EXPECT_EQ(cache.thumbnail(stored, QSize(100, 100)).cacheKey(), thumbnail.cacheKey());
    EXPECT_EQ(cache.thumbnail(stored, QSize(1024, 1024)).size(), QSize(512, 256)); // never enlarged

    const LazyImage inMemory(filledImage(300, 600));
    EXPECT_EQ(cache.thumbnail(inMemory, QSize(60, 60)).size(), QSize(30, 60));
    EXPECT_TRUE(cache.thumbnail(LazyImage(), QSize(60, 60)).isNull());
    EXPECT_TRUE(cache.thumbnail(LazyImage::fromFile(dir.filePath("gone.jpeg")), QSize(60, 60)).isNull());
}
