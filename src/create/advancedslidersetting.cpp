/*
 * Ties one integer field of Model to a snapping slider. A drag goes through sliderChanged, which
 * writes the field and posts its change; the observer then calls fieldChanged, which updates the
 * header and moves the slider. AdvancedStep and AdvancedPromptStrength only supply the Field
 * values.
 */
#include "advancedslidersetting.h"

#include "modelmanager.h"

#include <cmath>

AdvancedSliderSetting::AdvancedSliderSetting(ModelManager &manager, Field field, QObject *parent)
    : AdvancedControl(manager, parent), m_field(std::move(field)), m_slider(new SliderGradient(this))
{
    // With span + 1 snap positions each slider step is worth one unit, so steps, with span 25,
    // gets 26 positions.
    m_slider->setValueSnapCount(int(m_field.span) + 1);
    // The slider's own signal goes to the private handler, so a drag writes to the model just as
    // setNumber does.
    connect(m_slider, &SliderGradient::sliderChanged, this, &AdvancedSliderSetting::sliderChanged);
}

qint64 AdvancedSliderSetting::fromSlider(double value) const
{
    // Worked example for steps: value 0.5 gives 10 + trunc(12.5) = 22.
    return m_field.minimum + qint64(std::trunc(double(m_field.span) * value));
}

double AdvancedSliderSetting::toSlider(qint64 number) const
{
    // Worked example for steps: 22 gives (22 - 10) / 25 = 0.48.
    return double(number - m_field.minimum) / double(m_field.span);
}

bool AdvancedSliderSetting::setNumber(qint64 number)
{
    // The accepted range is minimum to minimum + span, both ends included: 10 to 35 for steps.
    if (number < m_field.minimum || number > m_field.minimum + m_field.span)
        return false;
    m_slider->setValue(toSlider(number));
    // The slider's value is read back after setting it, so the model receives whatever position
    // the slider actually took.
    sliderChanged(m_slider->value());
    return true;
}

void AdvancedSliderSetting::loaded()
{
    observe(changeName(m_field.change), [this] { fieldChanged(); });
    // Posting straight after the observer is set up fills the header and moves the slider to the
    // model's current value.
    manager().postChange(m_field.change);
}

void AdvancedSliderSetting::sliderChanged(double value)
{
    (*model()).*m_field.member = fromSlider(value);
    manager().postChange(m_field.change);
}

void AdvancedSliderSetting::fieldChanged()
{
    const qint64 number = (*model()).*m_field.member;
    m_headerText = QString::number(number);
    emit headerTextChanged();
    m_slider->setValue(toSlider(number));
}

AdvancedStep::AdvancedStep(QObject *parent) : AdvancedStep(ModelManager::shared(), parent) {}

AdvancedStep::AdvancedStep(ModelManager &manager, QObject *parent)
    : AdvancedSliderSetting(
          manager,
          {&Model::num_inference_steps, 10, 25, ChangeKind::stepChanged,
           QStringLiteral("How many steps to spend generating (diffusing) your image.")},
          parent)
{
}

AdvancedPromptStrength::AdvancedPromptStrength(QObject *parent)
    : AdvancedPromptStrength(ModelManager::shared(), parent)
{
}

AdvancedPromptStrength::AdvancedPromptStrength(ModelManager &manager, QObject *parent)
    : AdvancedSliderSetting(
          manager,
          {&Model::scale, 0, 20, ChangeKind::promptStrengthChanged,
           QStringLiteral("Adjusts how much the image will be like your prompt. Higher values "
                          "keep your image closer to your prompt.")},
          parent)
{
}
