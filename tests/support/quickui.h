#pragma once

#include "appwindow.h"
#include "eventloop.h"

#include <QElapsedTimer>
#include <QQmlIncubationController>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// Starting the app's window and finding, waiting for and tapping items of its real Qt Quick
// scene in headless UI tests.

// The first visible item of that name in the visual tree under item.
inline QQuickItem *findItem(QQuickItem *item, QLatin1String name)
{
    if (item->objectName() == name && item->isVisible())
        return item;
    for (QQuickItem *child : item->childItems())
        if (QQuickItem *found = findItem(child, name))
            return found;
    return nullptr;
}

inline QQuickItem *find(QQuickWindow *window, const char *name)
{
    return findItem(window->contentItem(), QLatin1String(name));
}

// Loads the app's window into engine and waits until it is active and has shown its first
// frame (after which it builds its navigation stack); null when any of it fails.
inline QQuickWindow *activeAppWindow(QQmlApplicationEngine &engine)
{
    QQuickWindow *window = AppWindow::load(engine);
    if (!window)
        return nullptr;
    window->requestActivate();
    return QTest::qWaitForWindowActive(window) && waitUntil([&] { return find(window, "navigation"); }) ? window
                                                                                                       : nullptr;
}

// The page on top of the navigation stack.
inline QObject *currentPage(QQuickWindow *window)
{
    return find(window, "navigation")->property("currentItem").value<QObject *>();
}

// The controller of the page of that name once the page is in the window; null when it does
// not come.
template<typename Controller>
Controller *pageController(QQuickWindow *window, const char *page)
{
    QQuickItem *item = nullptr;
    if (!waitUntil([&] { return (item = find(window, page)) != nullptr; }))
        return nullptr;
    return item->property("controller").value<Controller *>();
}

// Waits until the photo picker's file dialog (made at the first request) is open; null when it
// did not open.
inline QObject *openedPhotoDialog(QQuickWindow *window)
{
    QObject *dialog = nullptr;
    waitUntil([&] {
        dialog = window->findChild<QObject *>(QStringLiteral("photoDialog"));
        return dialog && dialog->property("visible").toBool();
    });
    return dialog && dialog->property("visible").toBool() ? dialog : nullptr;
}

// Whether the item and everything around it have finished fading in (the tool bars slide in
// together with their fade, and faded controls take no taps).
inline bool fullyShown(const QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (item->opacity() != 1)
            return false;
    return true;
}

// Waits for a visible item of that name that has finished fading in; null when none came.
inline QQuickItem *shownItem(QQuickWindow *window, const char *name, int timeoutMs = 10000)
{
    QQuickItem *item = nullptr;
    waitUntil([&] { return (item = find(window, name)) && fullyShown(item); }, timeoutMs);
    return item;
}

// Waits until the window has drawn no new frame for quietMs (its animations and transitions
// have ended) and has nothing left to build in the background; false when it still moved after
// timeoutMs.
inline bool waitForStill(QQuickWindow *window, int quietMs = 100, int timeoutMs = 5000)
{
    QElapsedTimer sinceFrame;
    sinceFrame.start();
    const QMetaObject::Connection frames = QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&sinceFrame] { sinceFrame.restart(); });
    const QQmlIncubationController *building = window->incubationController();
    const bool still = waitUntil(
        [&] { return sinceFrame.elapsed() >= quietMs && (!building || building->incubatingObjectCount() == 0); },
        timeoutMs);
    QObject::disconnect(frames);
    return still;
}

// A held press at the item's centre, so that two taps in a row are not taken for a double click.
inline void tap(QQuickWindow *window, QQuickItem *item)
{
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre, 50);
}

// Taps the item of that name once it has finished fading in; false when it did not come.
inline bool tapWhenShown(QQuickWindow *window, const char *name)
{
    QQuickItem *item = shownItem(window, name);
    if (item)
        tap(window, item);
    return item;
}

// Types text into a field that has been tapped. Offscreen, the focus sometimes leaves the text
// view a few milliseconds after the tap, so each key gives it back first.
inline void typeInto(QQuickWindow *window, QQuickItem *field, const QByteArray &text)
{
    for (char c : text) {
        if (!field->hasActiveFocus())
            field->forceActiveFocus();
        QTest::keyClick(window, c);
    }
}
