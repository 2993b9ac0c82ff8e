#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

// The in-line slider with a gradient track: a value in 0 ... 1, optionally snapped to a number
// of evenly spaced positions. The view supplies the knob's travel (width - thumbSize) and the
// drag's translation; the owner hears of drags through dragBegan, sliderChanged and dragEnded.
class SliderGradient : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double value READ value NOTIFY valueChanged)
    Q_PROPERTY(int valueSnapCount READ valueSnapCount WRITE setValueSnapCount NOTIFY
                   valueSnapCountChanged)
    Q_PROPERTY(double travel READ travel WRITE setTravel NOTIFY travelChanged)
    Q_PROPERTY(double knobOffset READ knobOffset NOTIFY valueChanged)
    Q_PROPERTY(bool animated READ animated NOTIFY valueSnapCountChanged)
public:
    using QObject::QObject;

    double value() const { return m_value; }
    int valueSnapCount() const { return m_valueSnapCount; }
    void setValueSnapCount(int count);
    double travel() const { return m_travel; }
    void setTravel(double travel);
    // The knob's leading edge from the slider's start: value × travel.
    double knobOffset() const { return m_value * m_travel; }
    // Moves from code are animated when the slider snaps.
    bool animated() const { return m_valueSnapCount > 0; }

    // Moves the knob from code; the value is clamped into 0 ... 1. No drag signal is sent.
    Q_INVOKABLE void setValue(double value);

    // The pan on the knob: began, moved by translation points since it began, ended.
    Q_INVOKABLE void dragBegin();
    Q_INVOKABLE void dragTo(double translation);
    Q_INVOKABLE void dragEnd();

signals:
    void valueChanged();
    void valueSnapCountChanged();
    void travelChanged();
    void dragBegan();
    // The value changed through a drag.
    void sliderChanged(double value);
    void dragEnded();

private:
    double m_value = 0;
    int m_valueSnapCount = -1;
    double m_travel = 0;
    double m_beginConstant = 0;
};
