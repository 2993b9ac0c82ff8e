/*
 * Watches the target item's window with an event filter and, on each mouse press or touch begin
 * there, tests the first point against the listed views and then the target's direct children
 * named "toolBar", reporting through detected() after reportDelayMs. setTarget and windowChanged
 * both go through watchWindow, which moves the filter whenever the window changes. Target, window
 * and views are held through QPointer, so destroyed items read as null.
 */
#include "pointdetect.h"

#include <QMouseEvent>
#include <QQuickWindow>
#include <QTimer>
#include <QTouchEvent>

namespace {
bool inside(const QQuickItem *item, QPointF scenePoint)
{
    // A null or hidden item never counts, and the scene point is mapped into the item's own
    // coordinates before contains().
    return item && item->isVisible() && item->contains(item->mapFromScene(scenePoint));
}
} // namespace

void PointDetect::setTarget(QQuickItem *target)
{
    if (m_target == target)
        return;
    if (m_target)
        disconnect(m_target, nullptr, this, nullptr);
    m_target = target;
    if (m_target)
        connect(m_target, &QQuickItem::windowChanged, this, &PointDetect::watchWindow);
    watchWindow();
    emit targetChanged();
}

QQmlListProperty<QQuickItem> PointDetect::viewToDetectList()
{
    return QQmlListProperty<QQuickItem>(
        this, nullptr,
        [](QQmlListProperty<QQuickItem> *list, QQuickItem *item) {
            static_cast<PointDetect *>(list->object)->m_views.append(item);
        },
        [](QQmlListProperty<QQuickItem> *list) {
            return static_cast<PointDetect *>(list->object)->m_views.size();
        },
        [](QQmlListProperty<QQuickItem> *list, qsizetype i) -> QQuickItem * {
            return static_cast<PointDetect *>(list->object)->m_views.at(i);
        },
        [](QQmlListProperty<QQuickItem> *list) {
            static_cast<PointDetect *>(list->object)->m_views.clear();
        });
}

void PointDetect::setViewToDetect(const QList<QQuickItem *> &views)
{
    m_views.clear();
    for (QQuickItem *view : views)
        m_views.append(view);
}

bool PointDetect::test(QPointF scenePoint) const
{
    for (const QPointer<QQuickItem> &view : m_views)
        if (inside(view, scenePoint))
            return true;
    if (!m_target)
        return false;
    const QList<QQuickItem *> children = m_target->childItems();
    return std::any_of(children.begin(), children.end(), [&](const QQuickItem *child) {
        // Only direct children are searched, so a toolbar nested deeper is not found.
        return child->objectName() == QLatin1String("toolBar") && inside(child, scenePoint);
    });
}

void PointDetect::watchWindow()
{
    QObject *window = m_target ? m_target->window() : nullptr;
    if (m_window == window)
        return;
    if (m_window)
        m_window->removeEventFilter(this);
    m_window = window;
    if (m_window)
        m_window->installEventFilter(this);
}

bool PointDetect::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::TouchBegin)) {
        const auto *pointerEvent = static_cast<QPointerEvent *>(event);
        if (!pointerEvent->points().isEmpty()) {
            const bool flag = test(pointerEvent->points().first().scenePosition());
            // The flag is taken at press time, and only its emission waits 10 ms. With this as
            // context, the emission is dropped if the detector is destroyed first.
            QTimer::singleShot(reportDelayMs, this, [this, flag] { emit detected(flag); });
        }
    }
    // The event is never consumed, so the press still reaches the scene.
    return QObject::eventFilter(watched, event);
}
