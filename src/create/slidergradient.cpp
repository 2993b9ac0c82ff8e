/*
 * Maps a pan on the knob to a value in 0 to 1, optionally snapped, and keeps the knob offset in
 * step when the travel changes.
 */
#include "slidergradient.h"

#include <algorithm>
#include <cmath>

void SliderGradient::setValueSnapCount(int count)
{
    if (count == m_valueSnapCount)
        return;
    m_valueSnapCount = count;
    emit valueSnapCountChanged();
}

void SliderGradient::setTravel(double travel)
{
    // Negative travel counts as 0, which dragTo treats as no room to move.
    travel = std::max(0.0, travel);
    if (travel == m_travel)
        return;
    m_travel = travel;
    emit travelChanged();
    // knobOffset shares valueChanged, so a change of width moves the knob without changing the
    // value.
    emit valueChanged(); // the knob offset follows
}

void SliderGradient::setValue(double value)
{
    // NaN becomes 0, and clamping before the comparison means setting 1.5 when the value is
    // already 1 emits nothing.
    value = std::isnan(value) ? 0 : std::clamp(value, 0.0, 1.0);
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
}

void SliderGradient::dragBegin()
{
    // The offset at the start of the pan; later translations are added to it, so the knob does not
    // jump to the pointer.
    m_beginConstant = knobOffset();
    emit dragBegan();
}

void SliderGradient::dragTo(double translation)
{
    if (m_travel <= 0)
        return;
    const double x = std::clamp(m_beginConstant + translation, 0.0, m_travel);
    const int n = m_valueSnapCount;
    // std::round rounds half away from zero.
    setValue(n > 1 ? std::round(x / m_travel * (n - 1)) / (n - 1) : x / m_travel);
    // Sent on every move, even when snapping left the value unchanged.
    emit sliderChanged(m_value);
}

void SliderGradient::dragEnd()
{
    emit dragEnded();
}
