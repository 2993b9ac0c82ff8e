// Catalogue pictures for the views: decoded off the asking thread at the size asked for.
#include "catalogue.h"
#include "catalogueimageprovider.h"
#include "eventloop.h"
#include "jpeg.h"
#include "thumbnailcache.h"

#include <QFile>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
QImage requestPicture(CatalogueImageProvider &provider, const QString &url, QSize size)
{
    const QString prefix = QStringLiteral("image://catalogue/");
    EXPECT_TRUE(url.startsWith(prefix));
    std::unique_ptr<QQuickImageResponse> response(
        provider.requestImageResponse(url.mid(prefix.size()), size));
    QSignalSpy finished(response.get(), &QQuickImageResponse::finished);
    EXPECT_TRUE(waitUntil([&] { return finished.count() > 0; }));
    std::unique_ptr<QQuickTextureFactory> factory(response->textureFactory());
    return factory ? factory->image() : QImage();
}
} // namespace

TEST(CatalogueImageProvider, DecodesANamedPictureAtTheRequestedSize)
{
    QTemporaryDir dir;
    // The source is 4:3, so every bounded result keeps that ratio.
    QImage picture(1024, 768, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QFile file(dir.filePath(QStringLiteral("Oil painting.jpg")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(encodeJpeg(picture, 90));
    file.close();
    const Catalogue catalogue("{}", dir.path());
    ThumbnailCache cache;
    CatalogueImageProvider provider(&catalogue, &cache);
    const QString url = CatalogueImageProvider::url(QStringLiteral("Oil painting"));

    // Each size fits the 1024x768 source inside the box asked for. For 128x128 the scale is
    // min(128/1024, 128/768) = 0.125, giving 128x96. For {0, 96}, the height alone gives 96/768 =
    // 0.125 and the same 128x96. An empty size is expected to come back at a quarter, 256x192.
    struct Case {
        QSize asked, delivered;
    } cases[] = {
        {{128, 128}, {128, 96}},
        {{0, 96}, {128, 96}}, // one side bounds alone
        {{}, {256, 192}},     // no size: a bounded default, never the whole picture
    };
    for (const Case &c : cases)
        EXPECT_EQ(requestPicture(provider, url, c.asked).size(), c.delivered) << c.asked.width();
    // An unknown name still finishes, but with no picture.
    EXPECT_TRUE(requestPicture(provider, CatalogueImageProvider::url(QStringLiteral("Missing")),
                               {64, 64})
                    .isNull());
}
