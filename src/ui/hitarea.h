#pragma once

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Which touches an item accepts, used as its containmentMask:
//   containmentMask: HitArea { item: parent; rule: HitArea.BiggerPoint }
// Points are in the item's own coordinates.
class HitArea : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *item READ item WRITE setItem NOTIFY changed)
    Q_PROPERTY(Rule rule READ rule WRITE setRule NOTIFY changed)
    Q_PROPERTY(QPointF inset READ inset WRITE setInset NOTIFY changed)
public:
    enum Rule {
        PointOut,            // every point: an unbounded hit area
        BiggerPoint,         // the bounds grown by -inset on every side, or inside any child
        PointSubview,        // inside a child that is visible enough and enabled
        ForwardPointSubview, // inside a child that is visible enough (a stack's items)
        PassThrough,         // inside any child; the item itself takes nothing
    };
    Q_ENUM(Rule)

    // A child with opacity at or below this does not take touches.
    static inline constexpr qreal minimumOpacity = 0.01;

    using QObject::QObject;

    QQuickItem *item() const { return m_item; }
    void setItem(QQuickItem *item);
    Rule rule() const { return m_rule; }
    void setRule(Rule rule);
    QPointF inset() const { return m_inset; }
    void setInset(QPointF inset);

    Q_INVOKABLE bool contains(const QPointF &point) const;

signals:
    void changed();

private:
    QPointer<QQuickItem> m_item;
    Rule m_rule = PointOut;
    QPointF m_inset{-10, -10};
};
