#pragma once

#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class Navigator;
#include "resultalertstack.h"
class UX;

// The settings sheet's entries: share the app's store page, send feedback, follow the social
// page, and the FAQ page.
class SettingsPopPageSettings : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(ResultAlertStack *alerts READ alerts CONSTANT)
public:
    explicit SettingsPopPageSettings(QObject *parent = nullptr);
    SettingsPopPageSettings(UX &ux, Navigator &navigator, QObject *parent = nullptr);

    ResultAlertStack *alerts() const { return m_alerts; }

    // The share sheet, anchored at the touched entry.
    Q_INVOKABLE void share(const QRectF &anchor);
    Q_INVOKABLE void feedBack();
    // The social page; an alert when nothing here can open it.
    Q_INVOKABLE void follow();
    Q_INVOKABLE void faqs();

private:
    UX &m_ux;
    Navigator &m_navigator;
    ResultAlertStack *m_alerts;
};
