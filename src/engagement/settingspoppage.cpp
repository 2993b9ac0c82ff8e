/*
 * Holds a bottom sheet's state for the view to animate. willAppear parks the sheet at
 * hiddenOffset, and didAppear moves it to its phone or tablet place and shows the background.
 * While tracking is set, a drag moves offset directly. done, a tap outside the body, or a short
 * drag calls close(), which slides the sheet to closingOffset, hides the background and emits
 * closed after animationMilliseconds. Every gesture also posts a notification to the center.
 */
#include "settingspoppage.h"

#include "notificationcenter.h"

#include <QRectF>

SettingsPopPage::SettingsPopPage(QObject *parent)
    : SettingsPopPage(NotificationCenter::defaultCenter(), parent)
{
}

SettingsPopPage::SettingsPopPage(NotificationCenter &center, QObject *parent)
    : QObject(parent), m_center(center)
{
    m_closeTimer.setSingleShot(true);
    m_closeTimer.setInterval(animationMilliseconds);
    // closed comes only after the slide-out has had its animation time.
    connect(&m_closeTimer, &QTimer::timeout, this, &SettingsPopPage::closed);
}

void SettingsPopPage::willAppear()
{
    if (m_didWillAppear)
        return;
    m_didWillAppear = true;
    // willAppear and didAppear each act only once, with separate guards.
    setOffset(hiddenOffset);
}

void SettingsPopPage::didAppear(bool tablet)
{
    if (m_didLoad)
        return;
    m_didLoad = true;
    m_tablet = tablet;
    setOffset(shownOffset());
    setBackgroundShown(true);
}

void SettingsPopPage::tapOut(QPointF point, QSizeF body)
{
    m_center.post(QStringLiteral("discover.pop.tap"));
    // The body's rectangle starts at the origin, so a point such as (-5, 10), or one past the
    // body's width or height, closes the sheet.
    if (!QRectF(QPointF(0, 0), body).contains(point))
        close();
}

void SettingsPopPage::panBegan()
{
    m_center.post(QStringLiteral("discover.pop.pan"));
    // A drag that starts during the slide-out leaves tracking off, so the later pan calls do not
    // move the sheet.
    if (m_closing)
        return;
    m_beginAlign = m_offset;
    setTracking(true);
}

void SettingsPopPage::panChanged(qreal translation)
{
    m_center.post(QStringLiteral("discover.pop.pan"));
    // A downward translation lowers offset: starting from 0, a 120 drag gives -120.
    if (m_tracking)
        setOffset(m_beginAlign - translation);
}

void SettingsPopPage::panEnded(qreal velocity)
{
    m_center.post(QStringLiteral("discover.pop.pan"));
    if (!m_tracking)
        return;
    setTracking(false);
    // The velocity projects where the sheet would land. At offset -100, velocity 6000 gives -100 +
    // 6000 × -0.03 = -280, which is below -250, so the sheet closes. Velocity 1000 gives -130, and
    // the sheet returns to its place.
    if (m_offset + velocity * flickFactor < closeThreshold)
        close();
    else
        setOffset(shownOffset());
}

void SettingsPopPage::close()
{
    if (m_closing)
        return;
    m_closing = true;
    // Tracking is cleared so that a close during a drag still gets the animated slide-out.
    setTracking(false);
    setOffset(closingOffset);
    setBackgroundShown(false);
    m_closeTimer.start();
}

void SettingsPopPage::setOffset(qreal offset)
{
    if (offset == m_offset)
        return;
    m_offset = offset;
    emit offsetChanged();
}

void SettingsPopPage::setTracking(bool tracking)
{
    if (tracking == m_tracking)
        return;
    m_tracking = tracking;
    emit trackingChanged();
}

void SettingsPopPage::setBackgroundShown(bool shown)
{
    if (shown == m_backgroundShown)
        return;
    m_backgroundShown = shown;
    emit backgroundShownChanged();
}
