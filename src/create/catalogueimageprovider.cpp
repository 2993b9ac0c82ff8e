/*
 * Serves catalogue pictures to Qt Quick asynchronously. Each request creates a Response, works out
 * the target size, and starts a pool task that thumbnails the picture through the cache and hands
 * it back through a shared Link. The Link lets the worker reach a Response that may already be
 * gone.
 */
#include "catalogueimageprovider.h"

#include "catalogue.h"
#include "handoff.h"
#include "thumbnailcache.h"

#include <QUrl>
#include <memory>
#include <mutex>

namespace {
// One picture on its way. The worker reaches the response through a link that the response
// cuts when it is destroyed, so a picture decoded for a torn-down engine goes nowhere.
class Response : public QQuickImageResponse {
public:
    struct Link {
        std::mutex mutex;
        Response *response = nullptr;
    };

    Response() : m_link(std::make_shared<Link>()) { m_link->response = this; }
    ~Response() override
    {
        // Clearing the pointer under the mutex means a deliver() running at the same time either
        // finishes first or then sees null.
        std::lock_guard lock(m_link->mutex);
        m_link->response = nullptr;
    }
    std::shared_ptr<Link> link() const { return m_link; }

    static void deliver(const std::shared_ptr<Link> &link, QImage image)
    {
        // The lock is held while the image is stored and finished is posted, so the destructor
        // cannot run in between.
        std::lock_guard lock(link->mutex);
        if (Response *response = link->response) {
            response->m_image = std::move(image);
            // Reported in the thread that asked.
            postTo(response, [response] { emit response->finished(); });
        }
    }
    QQuickTextureFactory *textureFactory() const override
    {
        // Before any delivery this builds a texture from an empty image.
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }

private:
    std::shared_ptr<Link> m_link;
    QImage m_image;
};
} // namespace

CatalogueImageProvider::CatalogueImageProvider(const Catalogue *catalogue, ThumbnailCache *cache)
    : m_catalogue(catalogue), m_cache(cache)
{
}

QString CatalogueImageProvider::url(const QString &pictureName)
{
    return QStringLiteral("image://%1/%2")
        .arg(providerId, QString::fromLatin1(QUrl::toPercentEncoding(pictureName)));
}

QString CatalogueImageProvider::themeUrl(int position)
{
    if (position < 0 || position >= int(std::size(Catalogue::themeOrder)))
        return {};
    // Catalogue::themeOrder maps a list position to the theme number used in the picture name.
    return url(QStringLiteral("Theme %1").arg(Catalogue::themeOrder[position]));
}

QQuickImageResponse *CatalogueImageProvider::requestImageResponse(const QString &id,
                                                                  const QSize &requestedSize)
{
    auto *response = new Response;
    // The id is decoded to undo the percent-encoding that url() applied.
    const QString name = QUrl::fromPercentEncoding(id.toUtf8());
    const Catalogue &catalogue = m_catalogue ? *m_catalogue : Catalogue::shared();
    ThumbnailCache &cache = m_cache ? *m_cache : ThumbnailCache::shared();
    QSize size = requestedSize;
    // A side of zero or less counts as not given. If neither side is given, the picture is bounded
    // to a 256×256 box.
    if (size.width() <= 0 && size.height() <= 0) {
        size = QSize(defaultSide, defaultSide);
    } else { // one side given: bounded by that side alone
        // When only one side is given, the other becomes 16384, so (100, 0) turns into (100,
        // 16384) and only the width limits the size.
        constexpr int unbounded = 1 << 14;
        if (size.width() <= 0)
            size.setWidth(unbounded);
        if (size.height() <= 0)
            size.setHeight(unbounded);
    }
    // The path and size are captured by value, but the cache is captured by reference, so the
    // cache must outlive the decode.
    startInPool([link = response->link(), path = catalogue.picturePath(name), size, &cache] {
        Response::deliver(link, cache.thumbnail(LazyImage::fromFile(path), size));
    });
    return response;
}
