#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Reports, for every press in the target's window, whether it landed inside one of
// viewToDetect or inside a direct child of the target named "toolBar" (each tested in its own
// coordinates). The report comes 10 ms after the press, on the main thread.
class PointDetect : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QQmlListProperty<QQuickItem> viewToDetect READ viewToDetectList)
public:
    static inline constexpr int reportDelayMs = 10;

    using QObject::QObject;

    QQuickItem *target() const { return m_target; }
    void setTarget(QQuickItem *target);
    QQmlListProperty<QQuickItem> viewToDetectList();
    void setViewToDetect(const QList<QQuickItem *> &views);

    // Whether a point in scene coordinates lies inside one of the detected views.
    bool test(QPointF scenePoint) const;

signals:
    void targetChanged();
    void detected(bool inside);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow();

    QPointer<QQuickItem> m_target;
    QPointer<QObject> m_window;
    QList<QPointer<QQuickItem>> m_views;
};
