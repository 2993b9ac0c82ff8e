#pragma once

#include <QPointF>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Whatever is drawn over something else: a panel, a picker, a tool bar, a card, a sheet, the
// onboarding, the loading overlay. While it is shown (visible, and `shown`) a layer takes every
// pointer event inside its area after its own controls have seen it, so nothing beneath reacts.
// A modal layer takes every pointer event in the window and the keyboard focus, and no window
// shortcut but Escape (the way back, which reaches the top layer first) fires under it. Tab and
// Shift+Tab go round its own controls only; when it closes, the focus goes back to the item
// that had it before.
//
// A tap on the layer outside its `body` (the card, the sheet) reports tappedOutside(). Anything
// that wants the top layer gone (a close control, a key) calls dismiss(); the layer's owner
// decides what closing means in onDismissRequested.
class Layer : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool modal READ modal WRITE setModal NOTIFY modalChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(QQuickItem *body READ body WRITE setBody NOTIFY bodyChanged)
    Q_PROPERTY(bool active READ isActive NOTIFY activeChanged)
public:
    explicit Layer(QQuickItem *parent = nullptr);
    ~Layer() override;

    bool modal() const { return m_modal; }
    void setModal(bool modal);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    QQuickItem *body() const { return m_body; }
    void setBody(QQuickItem *body);
    // Shown and on screen: taking input.
    bool isActive() const { return m_active; }

    // Asks the layer's owner to close it.
    Q_INVOKABLE void dismiss();

    bool contains(const QPointF &point) const override;

signals:
    void modalChanged();
    void shownChanged();
    void bodyChanged();
    void activeChanged();
    void dismissRequested();
    // A tap outside the body, at point in the layer's coordinates.
    void tappedOutside(QPointF point);

protected:
    void itemChange(ItemChange change, const ItemChangeData &data) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class Layers;
    void updateActive();
    bool outsideBody(QPointF point) const;
    void watchShortcuts(bool watch);
    // Moves the focus to the next (or previous) control inside the layer, round from its last
    // to its first; nowhere when the layer holds none.
    void focusNextInside(bool forward);

    bool m_modal = false;
    bool m_shown = true;
    bool m_active = false;
    QPointer<QQuickItem> m_body;
    // A press outside the body that may still become a tap.
    bool m_outsidePress = false;
    QPointF m_pressPoint;
    QPointer<QQuickWindow> m_watchedWindow;
    QPointer<QQuickItem> m_focusBefore; // what had the keyboard before a modal layer came up
};

// The layers shown in the window, in the order they came up: the top one, whether a modal
// layer is up, and whether an item is on the screen on top (the one a tool-bar action or a
// key is meant for).
//
// It also keeps a press for the layer it landed on. Qt Quick hands a press on to the pointer
// handlers of everything beneath even after an item took it (their passive grabs), so that a
// tap handler beneath a layer would fire as well: a press that lands on a layer goes in while
// the handlers beneath it are switched off, and the rest of that touch point stays with the
// layer.
// QML reads it through Toolkit.modalLayerShown().
class Layers : public QObject {
    Q_OBJECT
public:
    static Layers &shared();

    bool modalShown() const { return topModal() != nullptr; }
    Layer *top() const;
    Layer *topModal() const;
    // The item is on screen and not beneath a modal layer: it lies inside the top modal layer,
    // or no modal layer is up.
    bool onTop(const QQuickItem *item) const;
    // The shown layer painted on top at a point of the window (in scene coordinates); null
    // where none is.
    Layer *layerAt(const QQuickWindow *window, QPointF scenePoint) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class Layer;
    using QObject::QObject;
    void add(Layer *layer);
    void remove(Layer *layer);
    // Switches off the pointer handlers of the items under a point that lie outside layer.
    void silenceHandlersBeneath(QQuickItem *item, const Layer *layer, QPointF scenePoint,
                                QList<QPointer<QObject>> &silenced) const;

    QList<QPointer<Layer>> m_shown;
    bool m_delivering = false;
    QList<QPointer<QQuickWindow>> m_windows; // watched for presses
    QHash<int, QPointer<Layer>> m_pressedOn;  // touch point id -> the layer its press landed on
};
