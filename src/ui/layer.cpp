#include "layer.h"

#include <QGuiApplication>
#include <QJSEngine>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>
#include <QStyleHints>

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

bool Layer::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride && m_modal && m_active) {
        event->accept(); // the key comes to the layer as a key press, not as a window shortcut
        return true;
    }
    return QQuickItem::event(event);
}

bool Layer::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::ShortcutOverride && m_active) {
        event->accept();
        return true;
    }
    return QQuickItem::eventFilter(watched, event);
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

Layers *Layers::create(QQmlEngine *, QJSEngine *)
{
    QJSEngine::setObjectOwnership(&shared(), QJSEngine::CppOwnership);
    return &shared();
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

void Layers::add(Layer *layer)
{
    m_shown.removeAll(layer);
    m_shown.append(layer);
    if (layer->modal())
        layer->forceActiveFocus(Qt::PopupFocusReason); // keys go to the layer, none beneath
    emit changed();
}

void Layers::remove(Layer *layer)
{
    const bool wasTopModal = layer == topModal();
    if (!m_shown.removeAll(layer))
        return;
    m_shown.removeAll(nullptr);
    if (wasTopModal) {
        // The keyboard goes to the modal layer beneath, or leaves the layer.
        if (Layer *next = topModal())
            next->forceActiveFocus(Qt::PopupFocusReason);
        else if (layer->hasActiveFocus())
            layer->setFocus(false);
    }
    emit changed();
}
