#pragma once

#include "notificationcenter.h"

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

// What a notification object looks like in QML: undefined, a number, a text, or
// {row, id} for a gallery item; and back.
QVariant toVariant(const NotificationObject &object);
NotificationObject fromVariant(const QVariant &value);

// Posts on the default notification centre from QML: Notifications.post("name", 2).
class NotificationBridge : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Notifications)
    QML_SINGLETON
public:
    using QObject::QObject;
    Q_INVOKABLE static void post(const QString &name, const QVariant &object = QVariant());
};

// Observes one notification name for a QML view:
//   NotificationObserver { name: "home.tabSegment.switch"; onPosted: (object) => ... }
class NotificationObserver : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
public:
    explicit NotificationObserver(QObject *parent = nullptr);
    NotificationObserver(NotificationCenter &center, QObject *parent = nullptr);

    QString name() const { return m_name; }
    void setName(const QString &name);

signals:
    void nameChanged();
    void posted(const QVariant &object);

private:
    NotificationCenter *m_center;
    QString m_name;
};
