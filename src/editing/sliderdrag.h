#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The value arithmetic of the pop-up slider: the handle travels along a track of the given
// length; a drag moves it from where it began by the drag's translation, pinned to the track,
// and the fraction is its offset over the length.
class SliderDrag : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double length READ length WRITE setLength NOTIFY changed)
    Q_PROPERTY(double percent READ percent WRITE setPercent NOTIFY changed)
    Q_PROPERTY(double offset READ offset NOTIFY changed)
public:
    using QObject::QObject;

    double length() const { return m_length; }
    void setLength(double length);
    double percent() const { return m_percent; }
    void setPercent(double percent);
    // Where the handle stands along the track.
    double offset() const { return m_percent * m_length; }

    Q_INVOKABLE void begin();
    // The drag moved by translation along the track since it began; returns the new fraction.
    Q_INVOKABLE double move(double translation);

signals:
    void changed();

private:
    double m_length = 150;
    double m_percent = 0;
    double m_begin = 0;
};
