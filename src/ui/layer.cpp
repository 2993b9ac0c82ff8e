#include "layer.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QSet>
#include <QStyleHints>

#include <algorithm>
#include <utility>

Layer::Layer(QQuickItem *parent) : QQuickItem(parent)
{
    // Set before any child comes: an item cannot become a focus scope once it has children.
    setFlag(ItemIsFocusScope);
    setAcceptedMouseButtons(Qt::AllButtons);
}

Layer::~Layer()
{
    watchShortcuts(false);
    Layers::shared().remove(this);
}

void Layer::setModal(bool modal)
{
    if (m_modal == modal)
        return;
    m_modal = modal;
    emit modalChanged();
    if (m_active) { // comes up again as what it now is
        Layers::shared().remove(this);
        m_active = false;
        updateActive();
    }
}

void Layer::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    emit shownChanged();
    updateActive();
}

void Layer::setBody(QQuickItem *body)
{
    if (m_body == body)
        return;
    m_body = body;
    emit bodyChanged();
}

void Layer::dismiss()
{
    emit dismissRequested();
}

bool Layer::contains(const QPointF &point) const
{
    if (m_modal && m_active)
        return true; // the whole window
    return QQuickItem::contains(point);
}

void Layer::itemChange(ItemChange change, const ItemChangeData &data)
{
    QQuickItem::itemChange(change, data);
    if (change == ItemVisibleHasChanged || change == ItemEnabledHasChanged || change == ItemSceneChange)
        updateActive();
}

void Layer::updateActive()
{
    const bool active = m_shown && window() && isVisible() && isEnabled();
    if (active == m_active)
        return;
    m_active = active;
    if (!active)
        m_outsidePress = false;
    if (m_modal)
        watchShortcuts(active);
    if (active)
        Layers::shared().add(this);
    else
        Layers::shared().remove(this);
    emit activeChanged();
}

bool Layer::outsideBody(QPointF point) const
{
    return !m_body || !m_body->contains(mapToItem(m_body, point));
}

void Layer::mousePressEvent(QMouseEvent *event)
{
    if (!m_active) {
        event->ignore();
        return;
    }
    event->accept();
    m_pressPoint = event->position();
    m_outsidePress = outsideBody(m_pressPoint);
}

void Layer::mouseMoveEvent(QMouseEvent *event)
{
    event->setAccepted(m_active);
    const qreal threshold = QGuiApplication::styleHints()->startDragDistance();
    if ((event->position() - m_pressPoint).manhattanLength() > threshold)
        m_outsidePress = false; // a drag, not a tap
}

void Layer::mouseReleaseEvent(QMouseEvent *event)
{
    event->setAccepted(m_active);
    const bool tap = m_outsidePress && outsideBody(event->position());
    m_outsidePress = false;
    if (tap)
        emit tappedOutside(event->position());
}

void Layer::mouseUngrabEvent()
{
    m_outsidePress = false;
}

void Layer::wheelEvent(QWheelEvent *event)
{
    event->setAccepted(m_active);
}

void Layer::keyPressEvent(QKeyEvent *event)
{
    event->setAccepted(m_modal && m_active);
}

void Layer::keyReleaseEvent(QKeyEvent *event)
{
    event->setAccepted(m_modal && m_active);
}

namespace {
// Under a modal layer a key comes to the layer as a key press, not as a window shortcut; only
// Escape stays a shortcut: the window's way back, which goes to the layer on top first.
bool takesShortcut(QEvent *event)
{
    return event->type() == QEvent::ShortcutOverride
           && !static_cast<QKeyEvent *>(event)->matches(QKeySequence::Cancel);
}

// Tab (+1) or Shift+Tab (-1), as Qt Quick moves the focus on them; 0 for any other event.
int tabDirection(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return 0;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))
        return 0;
    if (key->key() == Qt::Key_Backtab ||
        (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier)))
        return -1;
    return key->key() == Qt::Key_Tab ? 1 : 0;
}
} // namespace

bool Layer::event(QEvent *event)
{
    if (m_modal && m_active && takesShortcut(event)) {
        event->accept();
        return true;
    }
    return QQuickItem::event(event);
}

bool Layer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_watchedWindow || !m_active)
        return QQuickItem::eventFilter(watched, event);
    if (takesShortcut(event)) {
        event->accept();
        return true;
    }
    // Tab from inside the top modal layer stays inside it. A popup over the layer keeps its own.
    const int tab = tabDirection(event);
    QQuickItem *focused = m_watchedWindow->activeFocusItem();
    if (tab && Layers::shared().topModal() == this && (focused == this || isAncestorOf(focused))) {
        focusNextInside(tab > 0);
        return true;
    }
    return QQuickItem::eventFilter(watched, event);
}

void Layer::focusNextInside(bool forward)
{
    // Qt Quick's focus chain runs through the whole window and round; the first control on it
    // inside the layer is the next one, and past the layer's last comes its first again.
    QQuickItem *from = m_watchedWindow->activeFocusItem();
    if (!from)
        from = this;
    QSet<QQuickItem *> seen;
    for (QQuickItem *item = from->nextItemInFocusChain(forward);
         item && item != from && !seen.contains(item); item = item->nextItemInFocusChain(forward)) {
        if (isAncestorOf(item)) {
            item->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return;
        }
        seen.insert(item);
    }
}

void Layer::watchShortcuts(bool watch)
{
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
    m_watchedWindow = watch ? window() : nullptr;
    if (m_watchedWindow)
        m_watchedWindow->installEventFilter(this);
}

// --- the shown layers ------------------------------------------------------------------------

Layers &Layers::shared()
{
    static Layers *layers = new Layers;
    return *layers;
}

Layer *Layers::top() const
{
    for (auto it = m_shown.crbegin(); it != m_shown.crend(); ++it)
        if (*it)
            return *it;
    return nullptr;
}

Layer *Layers::topModal() const
{
    for (auto it = m_shown.crbegin(); it != m_shown.crend(); ++it)
        if (*it && (*it)->modal())
            return *it;
    return nullptr;
}

bool Layers::onTop(const QQuickItem *item) const
{
    if (!item || !item->isVisible())
        return false;
    const Layer *modal = topModal();
    return !modal || modal == item || modal->isAncestorOf(item);
}

namespace {
// Whether a is painted above b (neither inside the other): at the first common ancestor, the
// branch with the higher z, or the later one among equals.
bool paintedAbove(const QQuickItem *a, const QQuickItem *b)
{
    if (a->isAncestorOf(b))
        return false;
    if (b->isAncestorOf(a))
        return true;
    const QQuickItem *branchA = a;
    for (const QQuickItem *parent = a->parentItem(); parent; parent = parent->parentItem()) {
        if (parent->isAncestorOf(b)) {
            const QQuickItem *branchB = b;
            while (branchB->parentItem() != parent)
                branchB = branchB->parentItem();
            if (branchA->z() != branchB->z())
                return branchA->z() > branchB->z();
            const QList<QQuickItem *> children = parent->childItems();
            return children.indexOf(const_cast<QQuickItem *>(branchA))
                   > children.indexOf(const_cast<QQuickItem *>(branchB));
        }
        branchA = parent;
    }
    return false;
}

// The item a grabber (an item or a pointer handler) belongs to.
const QQuickItem *grabberItem(const QObject *grabber)
{
    for (const QObject *object = grabber; object; object = object->parent())
        if (const auto *item = qobject_cast<const QQuickItem *>(object))
            return item;
    return nullptr;
}
} // namespace

Layer *Layers::layerAt(const QQuickWindow *window, QPointF scenePoint) const
{
    Layer *top = nullptr;
    for (const QPointer<Layer> &layer : m_shown) {
        if (!layer || !layer->isActive() || layer->window() != window
            || !layer->contains(layer->mapFromScene(scenePoint)))
            continue;
        if (!top || paintedAbove(layer, top))
            top = layer;
    }
    return top;
}

bool Layers::eventFilter(QObject *watched, QEvent *event)
{
    if (!event->isPointerEvent())
        return QObject::eventFilter(watched, event);
    auto *window = qobject_cast<QQuickWindow *>(watched);
    auto *pointerEvent = static_cast<QPointerEvent *>(event);
    if (m_delivering)
        return QObject::eventFilter(watched, event);
    QList<QPointer<QObject>> silenced;
    for (const QEventPoint &point : pointerEvent->points()) {
        if (point.state() == QEventPoint::Pressed) {
            Layer *layer = window ? layerAt(window, point.scenePosition()) : nullptr;
            if (layer) {
                m_pressedOn.insert(point.id(), layer);
                silenceHandlersBeneath(window->contentItem(), layer, point.scenePosition(), silenced);
            } else {
                m_pressedOn.remove(point.id());
            }
            continue;
        }
        const QPointer<Layer> layer = m_pressedOn.value(point.id());
        if (!layer)
            continue;
        // Handlers beneath the layer that took the press let go before they see more of it.
        const auto grabbers = pointerEvent->passiveGrabbers(point);
        const auto beneath = [&](const QObject *grabber) {
            const QQuickItem *item = grabber ? grabberItem(grabber) : nullptr;
            return !item || (item != layer && !layer->isAncestorOf(item));
        };
        for (const QPointer<QObject> &grabber : grabbers)
            if (beneath(grabber))
                pointerEvent->removePassiveGrabber(point, grabber);
        // The layer holds the point when nothing inside it does, so that the rest of it is
        // not handed to every handler under it.
        if (beneath(pointerEvent->exclusiveGrabber(point)))
            pointerEvent->setExclusiveGrabber(point, layer);
        if (point.state() == QEventPoint::Released)
            m_pressedOn.remove(point.id());
    }
    if (silenced.isEmpty())
        return QObject::eventFilter(watched, event);
    // The press goes in now, past the handlers beneath the layer, which then listen again.
    m_delivering = true;
    QCoreApplication::sendEvent(watched, event);
    m_delivering = false;
    for (const QPointer<QObject> &handler : silenced)
        if (handler)
            handler->setProperty("enabled", true);
    return true;
}

void Layers::silenceHandlersBeneath(QQuickItem *item, const Layer *layer, QPointF scenePoint,
                                    QList<QPointer<QObject>> &silenced) const
{
    if (item == layer || !item->isVisible())
        return;
    if (item->contains(item->mapFromScene(scenePoint))) {
        for (QObject *child : item->children()) {
            if (child->inherits("QQuickPointerHandler") && child->property("enabled").toBool()) {
                child->setProperty("enabled", false);
                silenced.append(child);
            }
        }
    }
    for (QQuickItem *child : item->childItems())
        silenceHandlersBeneath(child, layer, scenePoint, silenced);
}

void Layers::add(Layer *layer)
{
    QQuickWindow *window = layer->window();
    if (window && !m_windows.contains(window)) {
        m_windows.removeAll(nullptr);
        m_windows.append(window);
        window->installEventFilter(this);
    }
    m_shown.removeAll(layer);
    m_shown.append(layer);
    if (layer->modal()) {
        QQuickItem *focused = window ? window->activeFocusItem() : nullptr;
        if (focused != layer && !layer->isAncestorOf(focused))
            layer->m_focusBefore = focused;
        layer->forceActiveFocus(Qt::PopupFocusReason); // keys go to the layer, none beneath
    }
}

void Layers::remove(Layer *layer)
{
    const bool wasTopModal = layer == topModal();
    if (!m_shown.removeAll(layer))
        return;
    m_shown.removeAll(nullptr);
    if (wasTopModal) {
        // The keyboard goes to the modal layer beneath, or back to what had it before.
        const QPointer<QQuickItem> before = std::exchange(layer->m_focusBefore, nullptr);
        if (Layer *next = topModal())
            next->forceActiveFocus(Qt::PopupFocusReason);
        else if (before && before->isVisible() && before->isEnabled() &&
                 before->window() == layer->window())
            before->forceActiveFocus(Qt::PopupFocusReason);
        else if (layer->hasActiveFocus())
            layer->setFocus(false);
    }
}
