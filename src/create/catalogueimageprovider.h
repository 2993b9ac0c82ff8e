#pragma once

#include <QQuickAsyncImageProvider>

class Catalogue;
class ThumbnailCache;

// Serves the catalogue's pictures to QML ("image://catalogue/<picture name>"), decoded on Qt's
// global pool straight at the size the view asks for (its sourceSize), never whole. Qt Quick may
// keep the provider past the engine and the application; the global pool is drained when the
// application object goes, so no decode outlives it.
class CatalogueImageProvider : public QQuickAsyncImageProvider {
public:
    static inline const QString providerId = QStringLiteral("catalogue");
    // Longest side of a picture asked for without a size.
    static constexpr int defaultSide = 256;

    // Pictures of catalogue (null: the bundled one), through cache (null: the shared one).
    explicit CatalogueImageProvider(const Catalogue *catalogue = nullptr,
                                    ThumbnailCache *cache = nullptr);

    // The address of the picture of that name.
    static QString url(const QString &pictureName);
    // The address of the picture of the theme at that position of the catalogue's theme list
    // (theme number N shows the picture "Theme N"); empty for a position outside the list.
    static QString themeUrl(int position);

    QQuickImageResponse *requestImageResponse(const QString &id,
                                              const QSize &requestedSize) override;

private:
    const Catalogue *m_catalogue;
    ThumbnailCache *m_cache;
};
