#pragma once

#include "devicekind.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The device kind the interface lays itself out for: taken from the window size unless forced
// (tests and the --device option force it).
class Device : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool tablet READ isTablet NOTIFY kindChanged)
public:
    static Device &shared();
    static Device *create(class QQmlEngine *, class QJSEngine *);

    DeviceKind kind() const;
    bool isTablet() const { return kind() == DeviceKind::tablet; }

    // The window's size changed.
    Q_INVOKABLE void updateWindowSize(qreal width, qreal height);
    // Forces a kind whatever the window size; nothing returns to following the size.
    void force(std::optional<DeviceKind> kind);

signals:
    void kindChanged();

private:
    explicit Device(QObject *parent = nullptr) : QObject(parent) {}
    void setKinds(DeviceKind fromSize, std::optional<DeviceKind> forced);

    DeviceKind m_fromSize = DeviceKind::phone;
    std::optional<DeviceKind> m_forced;
};
