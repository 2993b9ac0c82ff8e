#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The colour palette, looked up by name ("Primary", "Gradient_1", ...); "Colors" in QML,
// where QtQuick already has a Palette.
class Palette : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Colors)
    QML_SINGLETON
public:
    using QObject::QObject;

    // The named colour; an unknown name is a fault of the caller and gives transparent.
    Q_INVOKABLE static QColor color(const QString &name);
};
