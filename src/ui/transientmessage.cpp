/*
 * Drives the phases with one single-shot timer: entering a phase starts the timer for that phase's
 * length, and each timeout moves on from Entering to Shown to Leaving to Hidden. Hidden stops the
 * timer, and every entry emits phaseChanged.
 */
#include "transientmessage.h"

TransientMessage::TransientMessage(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer); // a coarse timer may end the 2 s pause 100 ms early
    connect(&m_timer, &QTimer::timeout, this, [this] {
        switch (m_phase) {
        case Entering:
            enter(Shown);
            break;
        case Shown:
            enter(Leaving);
            break;
        case Leaving:
        case Hidden:
            enter(Hidden);
            break;
        }
    });
}

void TransientMessage::show(const QString &text)
{
    if (m_text != text) {
        m_text = text;
        emit textChanged();
    }
    // Passing through Hidden first emits that change too, so a view in the middle of a message
    // restarts its entrance.
    if (m_phase != Hidden)
        enter(Hidden);
    enter(Entering);
}

void TransientMessage::enter(Phase phase)
{
    m_phase = phase;
    switch (phase) {
    case Entering:
        m_timer.start(entranceMs);
        break;
    case Shown:
        m_timer.start(pauseMs);
        break;
    case Leaving:
        m_timer.start(exitMs);
        break;
    case Hidden:
        m_timer.stop();
        break;
    }
    emit phaseChanged();
}
