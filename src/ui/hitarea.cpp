/*
 * Decides containment for an item by rule, testing its bounds and its direct children. A change to
 * item, rule or inset emits the one changed signal.
 */
#include "hitarea.h"

#include <algorithm>

namespace {
bool insideChild(const QQuickItem *item, QPointF point, bool (*takes)(const QQuickItem *))
{
    const QList<QQuickItem *> children = item->childItems();
    return std::any_of(children.begin(), children.end(), [&](const QQuickItem *child) {
        // Only direct children count, and each tests the point mapped into its own coordinates.
        return takes(child) && child->contains(item->mapToItem(child, point));
    });
}
} // namespace

void HitArea::setItem(QQuickItem *item)
{
    if (m_item == item)
        return;
    m_item = item;
    emit changed();
}

void HitArea::setRule(Rule rule)
{
    if (m_rule == rule)
        return;
    m_rule = rule;
    emit changed();
}

void HitArea::setInset(QPointF inset)
{
    if (m_inset == inset)
        return;
    m_inset = inset;
    emit changed();
}

bool HitArea::contains(const QPointF &point) const
{
    // This is checked before the item, so the rule holds even with no item set.
    if (m_rule == PointOut)
        return true;
    if (!m_item)
        return false;
    const auto any = [](const QQuickItem *) { return true; };
    const auto visible = [](const QQuickItem *child) {
        // Only opacity is tested, not isVisible.
        return child->opacity() > minimumOpacity;
    };
    const auto interactive = [](const QQuickItem *child) {
        return child->opacity() > minimumOpacity && child->isEnabled();
    };
    switch (m_rule) {
    case PointOut:
        return true;
    case BiggerPoint: {
        // A negative inset grows the bounds: the default (-10, -10) on a 100 by 40 item gives the
        // rectangle from (-10, -10) to (110, 50).
        const QRectF grown = QRectF(0, 0, m_item->width(), m_item->height())
                                 .adjusted(m_inset.x(), m_inset.y(), -m_inset.x(), -m_inset.y());
        return grown.contains(point) || insideChild(m_item, point, any);
    }
    case PointSubview:
        return insideChild(m_item, point, interactive);
    case ForwardPointSubview:
        return insideChild(m_item, point, visible);
    case PassThrough:
        return insideChild(m_item, point, any);
    }
    return false;
}
