#pragma once

#include <QSize>
#include <QString>
#include <functional>

class QQmlApplicationEngine;
class QQuickWindow;

namespace AppWindow {
// Where the window's QML lives.
inline const QString mainUrl = QStringLiteral("qrc:/Dreamloom/Shell/Main.qml");

// Loads the window into engine; returns it, or null when it failed to load. afterFirstFrame
// runs once the first frame is shown, with the rest of what that frame does not need.
QQuickWindow *load(QQmlApplicationEngine &engine, std::function<void()> afterFirstFrame = {});

// Resizes the window to size, or as much of it as the screen it is on has room for.
void resizeToFit(QQuickWindow *window, QSize size);

// Once the window shows its first screen, brings up the page of that name (ScreenshotPages),
// lets the loading screen and the page's animations end, saves the window as a PNG to path and
// quits the application with 0, or 1 when the file could not be written.
void screenshotAndQuit(QQuickWindow *window, const QString &path,
                       const QString &page = QStringLiteral("create"));
} // namespace AppWindow
