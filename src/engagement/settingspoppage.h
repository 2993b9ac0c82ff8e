#pragma once

#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class NotificationCenter;

// A bottom sheet (the settings sheet, the FAQ and guides pages): it slides in from below, and
// closes on "done", on a tap outside its body, or when dragged (or flicked) far enough down.
// offset is how far the sheet's bottom stands above its place at the window's bottom; the view
// animates changes of it (0.5 s spring) unless tracking a finger.
class SettingsPopPage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal offset READ offset NOTIFY offsetChanged)
    Q_PROPERTY(bool tracking READ tracking NOTIFY trackingChanged)
    Q_PROPERTY(bool backgroundShown READ backgroundShown NOTIFY backgroundShownChanged)
    Q_PROPERTY(int duration MEMBER animationMilliseconds CONSTANT)
public:
    static constexpr qreal hiddenOffset = -1000;
    static constexpr qreal closingOffset = -650;
    static constexpr qreal phoneOffset = 0;
    static constexpr qreal tabletOffset = 100;
    static constexpr qreal closeThreshold = -250;
    static constexpr qreal flickFactor = -0.03; // seconds of the release velocity that count
    static constexpr int animationMilliseconds = 500;

    explicit SettingsPopPage(QObject *parent = nullptr);
    SettingsPopPage(NotificationCenter &center, QObject *parent = nullptr);

    qreal offset() const { return m_offset; }
    bool tracking() const { return m_tracking; }
    bool backgroundShown() const { return m_backgroundShown; }
    qreal shownOffset() const { return m_tablet ? tabletOffset : phoneOffset; }

    // First will-appear: the sheet waits off screen.
    Q_INVOKABLE void willAppear();
    // First did-appear: it slides in to its place (higher on a tablet).
    Q_INVOKABLE void didAppear(bool tablet);
    // A tap on the page, at point in the coordinates of the sheet's body of size body.
    Q_INVOKABLE void tapOut(QPointF point, QSizeF body);
    // A vertical drag: translation and velocity downwards positive.
    Q_INVOKABLE void panBegan();
    Q_INVOKABLE void panChanged(qreal translation);
    Q_INVOKABLE void panEnded(qreal velocity);
    // Slides out and then leaves (closed).
    Q_INVOKABLE void done() { close(); }
    Q_INVOKABLE void close();

signals:
    void offsetChanged();
    void trackingChanged();
    void backgroundShownChanged();
    void closed();

private:
    void setOffset(qreal offset);
    void setTracking(bool tracking);
    void setBackgroundShown(bool shown);

    NotificationCenter &m_center;
    qreal m_offset = 0;
    qreal m_beginAlign = 0;
    bool m_tablet = false;
    bool m_didLoad = false;
    bool m_didWillAppear = false;
    bool m_closing = false;
    bool m_tracking = false;
    bool m_backgroundShown = false;
    QTimer m_closeTimer;
};
