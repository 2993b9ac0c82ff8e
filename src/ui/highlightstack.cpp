/*
 * Tracks which item of a row is selected, posting each tap through a notification center and
 * scaling only the selected item.
 */
#include "highlightstack.h"

#include "notificationcenter.h"

HighlightStack::HighlightStack(QObject *parent)
    : HighlightStack(NotificationCenter::defaultCenter(), parent)
{
}

HighlightStack::HighlightStack(NotificationCenter &center, QObject *parent)
    : QObject(parent), m_center(&center)
{
}

void HighlightStack::setRestorationIdentifier(const QString &identifier)
{
    if (m_identifier == identifier)
        return;
    m_identifier = identifier;
    emit restorationIdentifierChanged();
}

void HighlightStack::setScaleX100(qreal scale)
{
    if (qFuzzyCompare(m_scaleX100, scale))
        return;
    m_scaleX100 = scale;
    emit scaleX100Changed();
}

void HighlightStack::load()
{
    if (m_didLoad)
        return;
    m_didLoad = true;
    // m_index already starts at 0, so this posts the announcement without emitting indexChanged.
    tap(0);
}

void HighlightStack::tap(int k)
{
    // Every tap is announced, even on the selected item; indexChanged fires only on a change.
    announce(k);
    if (m_index != k) {
        m_index = k;
        emit indexChanged();
    }
}

qreal HighlightStack::itemScale(int i) const
{
    // Example: a scaleX100 of 150 gives 1.5 for the selected item.
    return i == m_index ? m_scaleX100 / 100 : 1.0;
}

void HighlightStack::announce(int k)
{
    m_center->post(QStringLiteral("stackview.hightlight.") + m_identifier, qint64(k));
}
