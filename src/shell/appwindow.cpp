#include "appwindow.h"

#include "catalogueimageprovider.h"
#include "flickerframes.h"
#include "fonts.h"
#include "modelmanager.h"
#include "screenshotpages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QScreen>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <cstdio>
#ifdef __GLIBC__
#include <malloc.h>
#endif

Q_IMPORT_QML_PLUGIN(Dreamloom_UiPlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_CreatePlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_ResultPlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_EditingPlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_GalleryPlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_DiscoverPlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_EngagementPlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_ShellPlugin)

namespace {
// Pictures (a megabyte or more each) are made and dropped all the time: each generation, its
// loading frames, thumbnails, edits. glibc's allocator, once such a block has been freed, moves
// its threshold for mapping blocks of their own above them, and from then on serves pictures from
// its heaps, where the freed space stays resident (about 4 MB more per generation). A fixed
// threshold keeps every picture in its own mapping, given back to the system when freed.
void givePicturesBackWhenFreed()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}
} // namespace

namespace AppWindow {
QQuickWindow *load(QQmlApplicationEngine &engine)
{
    givePicturesBackWhenFreed();
    Fonts::registerBundled();
    FlickerFrames::prepare(); // the loading animation is ready before the first "Generate"
    QGuiApplication::setWindowIcon(QIcon(QStringLiteral(":/Dreamloom/Shell/icons/dreamloom.svg")));
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.addImageProvider(CatalogueImageProvider::providerId, new CatalogueImageProvider);
    engine.load(QUrl(mainUrl));
    const QList<QObject *> roots = engine.rootObjects();
    auto *window = roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
    if (window) {
        // The saved history loads beside the first screen, not before it.
        auto *once = new QObject(window);
        QObject::connect(window, &QQuickWindow::frameSwapped, once, [once] {
            once->deleteLater();
            ModelManager::shared().loadHistoryInBackground();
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

void quitAtFirstFrame(QQuickWindow *window)
{
    auto *once = new QObject(window);
    QObject::connect(window, &QQuickWindow::frameSwapped, once, [once] {
        delete once;
        std::fputs("first frame\n", stdout);
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
}
} // namespace AppWindow
