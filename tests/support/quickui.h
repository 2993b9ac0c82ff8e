#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

// Finding and tapping items of the app's real Qt Quick scene in headless UI tests.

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

// A held press at the item's centre, so that two taps in a row are not taken for a double click.
inline void tap(QQuickWindow *window, QQuickItem *item)
{
    const QPoint centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, centre);
    QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, centre, 50);
}
