#pragma once

#include "advancedcontrol.h"
#include "changekind.h"
#include "slidergradient.h"

#include <QtQml/qqmlregistration.h>

// A box whose snapping slider sets one integer field of the model: the steps and the prompt
// strength. The slider's positions k / span map to minimum + k; the header shows the number.
class AdvancedSliderSetting : public AdvancedControl {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("the base of the steps and prompt strength boxes")
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString headerText READ headerText NOTIFY headerTextChanged)
    Q_PROPERTY(SliderGradient *slider READ slider CONSTANT)
public:
    struct Field {
        qint64 Model::*member;
        qint64 minimum;
        qint64 span; // the slider has span + 1 positions
        ChangeKind change;
        QString title;
    };

    AdvancedSliderSetting(ModelManager &manager, Field field, QObject *parent = nullptr);

    QString title() const { return m_field.title; }
    QString headerText() const { return m_headerText; }
    SliderGradient *slider() const { return m_slider; }

    // Slider to model: minimum + truncate(span × value).
    qint64 fromSlider(double value) const;
    // Model to slider: (number - minimum) / span.
    double toSlider(qint64 number) const;

    // Sets the field as the slider at that number would, posting the change; false (and
    // nothing changes) when the slider cannot reach it.
    bool setNumber(qint64 number);

signals:
    void headerTextChanged();

protected:
    void loaded() override;

private:
    void sliderChanged(double value);
    // The field changed: the header and the slider follow.
    void fieldChanged();

    Field m_field;
    SliderGradient *m_slider;
    QString m_headerText;
};

// Steps: 10 to 35, 26 slider positions.
class AdvancedStep : public AdvancedSliderSetting {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AdvancedStep(QObject *parent = nullptr);
    explicit AdvancedStep(ModelManager &manager, QObject *parent = nullptr);
};

// Prompt strength (the model's scale): 0 to 20, 21 slider positions.
class AdvancedPromptStrength : public AdvancedSliderSetting {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit AdvancedPromptStrength(QObject *parent = nullptr);
    explicit AdvancedPromptStrength(ModelManager &manager, QObject *parent = nullptr);
};
