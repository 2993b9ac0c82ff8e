#include "activity.h"

#include <QEvent>
#include <QGuiApplication>
#include <QJSEngine>
#include <QStyleHints>

// Tracks input through an application-wide event filter. Each input event aimed at a window
// restarts a single-shot timer and clears atRest, and the timer's timeout sets it. Entering rest
// turns the cursor blink off, and leaving rest restores the blink period read once here.
Activity::Activity(QObject *parent)
    : QObject(parent), m_cursorFlashMs(QGuiApplication::styleHints()->cursorFlashTime())
{
    m_rest.setSingleShot(true);
    m_rest.setInterval(defaultRestAfterMs);
    connect(&m_rest, &QTimer::timeout, this, [this] { setAtRest(true); });
    m_rest.start();
    QCoreApplication::instance()->installEventFilter(this);
}

Activity &Activity::shared()
{
    static Activity *activity = new Activity;
    return *activity;
}

Activity *Activity::create(QQmlEngine *, QJSEngine *)
{
    // The QML engine must not delete the singleton it is handed.
    QJSEngine::setObjectOwnership(&shared(), QJSEngine::CppOwnership);
    return &shared();
}

void Activity::setRestAfterMs(int ms)
{
    if (ms == m_rest.interval())
        return;
    m_rest.setInterval(ms);
    // At rest the single-shot timer has already fired; the new interval takes effect at the next
    // input.
    if (!m_atRest)
        m_rest.start();
    emit restAfterMsChanged();
}

void Activity::setAtRest(bool atRest)
{
    if (atRest == m_atRest)
        return;
    m_atRest = atRest;
    QGuiApplication::styleHints()->setCursorFlashTime(atRest ? 0 : m_cursorFlashMs);
    emit atRestChanged();
}

bool Activity::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::KeyPress:
        // A window sees the event first; the items it reaches afterwards need no second look.
        if (watched->isWindowType()) {
            m_rest.start();
            setAtRest(false);
        }
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}
