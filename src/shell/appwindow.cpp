#include "appwindow.h"

#include "fonts.h"

#include <QCoreApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QTimer>
#include <QQuickWindow>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Dreamloom_UiPlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_CreatePlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_ResultPlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_EngagementPlugin)
Q_IMPORT_QML_PLUGIN(Dreamloom_ShellPlugin)

namespace AppWindow {
QQuickWindow *load(QQmlApplicationEngine &engine)
{
    Fonts::registerBundled();
    engine.addImportPath(QStringLiteral("qrc:/"));
    engine.load(QUrl(mainUrl));
    const QList<QObject *> roots = engine.rootObjects();
    return roots.isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(roots.first());
}

void screenshotAndQuit(QQuickWindow *window, const QString &path)
{
    // The loading screen fades out 0.3 s after the first frame; leave room for it.
    constexpr int settleMs = 1000;
    auto *once = new QObject(window);
    QObject::connect(window, &QQuickWindow::frameSwapped, once, [window, path, once] {
        delete once;
        QTimer::singleShot(settleMs, window, [window, path] {
            const bool saved = window->grabWindow().save(path, "PNG");
            if (!saved)
                qWarning("cannot write the screenshot to %s", qPrintable(path));
            QCoreApplication::exit(saved ? 0 : 1);
        });
    });
}
} // namespace AppWindow
