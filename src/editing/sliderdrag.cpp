/*
 * Keeps the slider's fraction within 0 to 1 over a positive track length; begin() records the
 * handle's offset, and each move() measures from that recorded start.
 */
#include "sliderdrag.h"

#include <algorithm>

void SliderDrag::setLength(double length)
{
    if (length == m_length || length <= 0)
        return;
    m_length = length;
    emit changed();
}

void SliderDrag::setPercent(double percent)
{
    percent = std::clamp(percent, 0.0, 1.0);
    if (percent == m_percent)
        return;
    m_percent = percent;
    emit changed();
}

void SliderDrag::begin()
{
    m_begin = offset();
}

double SliderDrag::move(double translation)
{
    // Length 150, begun at fraction 0.4 (offset 60), translation 120: 180 pins to 150, so the
    // fraction is 1.
    setPercent(std::clamp(m_begin + translation, 0.0, m_length) / m_length);
    return m_percent;
}
