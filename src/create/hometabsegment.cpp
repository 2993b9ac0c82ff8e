/*
 * Ties the home tab highlight to the "home.tabSegment.switch" notification in both directions:
 * taps post it, and posts from elsewhere move the highlight.
 */
#include "hometabsegment.h"

#include "notificationcenter.h"

HomeTabSegment::HomeTabSegment(QObject *parent)
    : HomeTabSegment(NotificationCenter::defaultCenter(), parent)
{
}

HomeTabSegment::HomeTabSegment(NotificationCenter &center, QObject *parent)
    : HighlightStack(center, parent)
{
    // A missing position, or the tab already highlighted, is ignored; m_following makes announce()
    // post nothing while another's switch is replayed through tap(), so it is not posted again.
    center.addObserver(switchName, this, [this](const Notification &notification) {
        const auto k = notification.position();
        if (m_following || !k || *k == index())
            return;
        m_following = true;
        tap(int(*k));
        m_following = false;
    });
}

void HomeTabSegment::announce(int k)
{
    if (!m_following)
        center().post(switchName, qint64(k));
}
