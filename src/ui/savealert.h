#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Tells the window when a save of the history did not reach the disk (the work stays in the
// app, and the next save writes it).
class SaveAlert : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    static SaveAlert *create(QQmlEngine *, QJSEngine *);

signals:
    void failed(const QString &message);

private:
    explicit SaveAlert(QObject *parent = nullptr);
};
