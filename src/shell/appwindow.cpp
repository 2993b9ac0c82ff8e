#include "appwindow.h"

#include "catalogueimageprovider.h"
#include "flickerframes.h"
#include "freedmemory.h"
#include "fonts.h"
#include "modelmanager.h"
#include "screenshotpages.h"
#include "thumbnailcache.h"

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QScreen>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

Q_IMPORT_QML_PLUGIN(Dreamloom_UiPlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_CreatePlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_ResultPlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_GalleryPlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_DiscoverPlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_EngagementPlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_ShellPlugin)

namespace {
// Thumbnails are kept for a few screens' worth of the window around what shows: scrolling back
// finds them ready, and the cache stops growing once that much has been seen.
void boundThumbnailsByWindow(QQuickWindow *window)
{
    const auto bound = [window] {
        constexpr int screensKept = 6;
        constexpr qsizetype least = 8 * 1024 * 1024, most = 48 * 1024 * 1024;
        const qreal ratio = window->effectiveDevicePixelRatio();
        const qsizetype bytes =
            qsizetype(window->width() * ratio) * qsizetype(window->height() * ratio) * 4;
        ThumbnailCache::shared().setMaxBytes(std::clamp<qsizetype>(bytes * screensKept, least, most));
    };
    bound();
    QObject::connect(window, &QWindow::widthChanged, window, bound);
    QObject::connect(window, &QWindow::heightChanged, window, bound);
}
} // namespace

namespace AppWindow {
QQuickWindow *load(QQmlApplicationEngine &engine, std::function<void()> afterFirstFrame)
{
    FreedMemory::keepLargeBlocksApart();
    Fonts::registerBundled();
    // The interface's typeface is also the default, at the platform's size: text that sets no
    // font (the desktop's file dialog) uses it, and start-up looks up no system font.
    QFont interfaceFont = Fonts::font(QStringLiteral("Gelion-Regular"), 17);
    interfaceFont.setPointSizeF(QGuiApplication::font().pointSizeF());
    QGuiApplication::setFont(interfaceFont);
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(CatalogueImageProvider::providerId, new CatalogueImageProvider);
    engine.load(QUrl(mainUrl));
    const QList<QObject *> roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (window) {
        boundThumbnailsByWindow(window);
        // What the first frame does not show comes after it (once the frame's own handlers have
        // run): the saved history loads beside the first screen, the loading animation is drawn
        // before the first "Generate".
        auto *once = new QObject(window);
        QObject::connect(window, &QQuickWindow::frameSwapped, once, [window, once, afterFirstFrame] {
            delete once;
            QTimer::singleShot(0, window, [afterFirstFrame] {
                if (afterFirstFrame)
                    afterFirstFrame();
                ModelManager::shared().loadHistoryInBackground();
                FlickerFrames::prepare();
                QGuiApplication::setWindowIcon(
                    QIcon(QStringLiteral(":/Dreamloom/Shell/icons/dreamloom.svg")));
            });
        });
    }
    return window;
}

void resizeToFit(QQuickWindow *window, QSize size)
{
    // Leave room for the window's frame and title bar.
    constexpr int frameMargin = 48;
    if (const QScreen *screen = window->screen())
        size = size.boundedTo(screen->availableSize() - QSize(frameMargin, frameMargin));
    window->resize(size.expandedTo(window->minimumSize()));
}

void screenshotAndQuit(QQuickWindow *window, const QString &path, const QString &page)
{
    // The loading screen fades out 0.3 s after the first frame, and a page's own animations
    // take up to 1 s (the result screen's tool bars); leave room for both, on a slow renderer.
    constexpr int settleMs = 2500;
    auto *once = new QObject(window);
    QObject::connect(window, &QQuickWindow::frameSwapped, once, [window, path, page, once] {
        delete once;
        if (const ScreenshotPages::Page *shown = ScreenshotPages::find(page))
            shown->show();
        QTimer::singleShot(settleMs, window, [window, path] {
            const bool saved = window->grabWindow().save(path, "PNG");
            if (!saved)
                qWarning("cannot write the screenshot to %s", qPrintable(path));
            QCoreApplication::exit(saved ? 0 : 1);
        });
    });
}
} // namespace AppWindow
