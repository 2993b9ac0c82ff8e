#pragma once

#include <QFont>
#include <QObject>
#include <QtQml/qqmlregistration.h>

// The interface's fonts by name ("Gelion-Regular", "Gelion-Medium", "Gelion-SemiBold"),
// served by the bundled open fonts.
class Fonts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Adds the bundled fonts to the application's font database (once; needs a QGuiApplication).
    static void registerBundled();
    // The named font at a pixel size; an unknown name gives the regular face.
    Q_INVOKABLE static QFont font(const QString &name, qreal pixelSize);
};
