/*
 * Checks the thumbnail cache's sizing, caching and empty-input results, and the loader's ordering,
 * cancellation and threading, on JPEGs written to a temporary folder. The cache test reads every
 * result back through a single ThumbnailCache. The loader test shares one cache with a one-worker
 * loader and blocks that worker inside the first callback, so every later request, cancellation
 * and need change lands before the worker picks its next job.
 */
#include "storetestsupport.h"
#include "thumbnailcache.h"
#include "thumbnailloader.h"

#include <QTemporaryDir>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <gtest/gtest.h>

TEST(ThumbnailCache, DecodesFilesAtDisplaySizeWithoutDecodingThePictureItself)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("picture.jpeg");
    ASSERT_TRUE(writeJpeg(path, 512, 256, Qt::darkRed));
    const LazyImage stored = LazyImage::fromFile(path);
    ThumbnailCache cache;

    // 512 x 256 fitted into 100 x 100 keeps its 2:1 ratio and comes out 100 x 50; the cache
    // decodes the file itself, so the LazyImage stays unloaded.
    const QImage thumbnail = cache.thumbnail(stored, QSize(100, 100));
    EXPECT_EQ(thumbnail.size(), QSize(100, 50));
    EXPECT_FALSE(stored.isLoaded());
    // An equal cacheKey shows the second call handed back the stored QImage instead of decoding
    // again.
    EXPECT_EQ(cache.thumbnail(stored, QSize(100, 100)).cacheKey(), thumbnail.cacheKey());
    EXPECT_EQ(cache.thumbnail(stored, QSize(1024, 1024)).size(), QSize(512, 256)); // never enlarged

    const LazyImage inMemory(filledImage(300, 600));
    // 300 x 600 fitted into 60 x 60 is bounded by its height: 30 x 60.
    EXPECT_EQ(cache.thumbnail(inMemory, QSize(60, 60)).size(), QSize(30, 60));
    EXPECT_TRUE(cache.thumbnail(LazyImage(), QSize(60, 60)).isNull());
    EXPECT_TRUE(cache.thumbnail(LazyImage::fromFile(dir.filePath("gone.jpeg")), QSize(60, 60)).isNull());
}

TEST(ThumbnailLoader, ServesTheMostNeededFirstOffTheCallersThreadAndDropsCancelledRequests)
{
    QTemporaryDir dir;
    QList<LazyImage> pictures;
    for (int i = 0; i < 5; ++i) {
        const QString path = dir.filePath(QStringLiteral("%1.jpeg").arg(i));
        ASSERT_TRUE(writeJpeg(path, 256, 128));
        pictures.append(LazyImage::fromFile(path));
    }
    ThumbnailCache cache;
    ThumbnailLoader loader(cache, 1);
    std::mutex mutex;
    std::condition_variable changed;
    bool released = false;
    QList<int> order;
    QList<QSize> sizes;
    bool onCallersThread = false;
    const auto caller = std::this_thread::get_id();
    // Each callback records its request's index and the size it received, under the mutex, and
    // notes whether it ran on the test's own thread.
    const auto record = [&](int which) {
        return [&, which](const QImage &thumbnail) {
            std::unique_lock lock(mutex);
            onCallersThread |= std::this_thread::get_id() == caller;
            if (which == 0) // holds the only worker until the rest is queued
                changed.wait(lock, [&] { return released; });
            order.append(which);
            sizes.append(thumbnail.size());
            changed.notify_all();
        };
    };

    // A lower need number is served sooner, as the expected order shows: after 0, which the worker
    // holds, come 3 (need lowered to 5), then 4 (20), then 1 (30); 2 is cancelled before its turn.
    loader.request(pictures[0], QSize(64, 64), 0, record(0));
    loader.request(pictures[1], QSize(64, 64), 30, record(1));
    const auto scrolledAway = loader.request(pictures[2], QSize(64, 64), 10, record(2));
    const auto nowOnScreen = loader.request(pictures[3], QSize(64, 64), 40, record(3));
    loader.request(pictures[4], QSize(64, 64), 20, record(4));
    loader.cancel(scrolledAway);
    loader.setNeed(nowOnScreen, 5);
    {
        std::lock_guard lock(mutex);
        released = true;
    }
    changed.notify_all();
    std::unique_lock lock(mutex);
    // Four callbacks, not five, because the cancelled request never calls back; the ten-second
    // bound keeps a hang from stalling the suite.
    ASSERT_TRUE(changed.wait_for(lock, std::chrono::seconds(10), [&] { return order.size() == 4; }));
    EXPECT_EQ(order, (QList<int>{0, 3, 4, 1}));
    // Each 256 x 128 picture fitted into a 64 x 64 box gives 64 x 32.
    EXPECT_EQ(sizes, QList<QSize>(4, QSize(64, 32)));
    EXPECT_FALSE(onCallersThread);
    lock.unlock();
    const ThumbnailLoader::Counts counts = loader.counts();
    // The cancelled request still counts as requested, and it is also the one dropped.
    EXPECT_EQ(counts.requested, 5u);
    EXPECT_EQ(counts.dropped, 1u);
}
