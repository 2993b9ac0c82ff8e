#pragma once

#include <QColor>
#include <QObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The shared view operations: press feedback, the nearest-screen lookup and the one loading
// overlay's visibility.
class Toolkit : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool loaderShown READ loaderShown WRITE setLoaderShown NOTIFY loaderShownChanged)
public:
    static inline constexpr int flashMs = 200;

    static Toolkit &shared();
    static Toolkit *create(class QQmlEngine *, class QJSEngine *);

    // Flashes the view's background to background and back (0.2 s each way). With both label
    // colours, the view's last child (when it is a text) and the first text among that child's
    // children flash their text colour to label and then to labelRestore. A view without a
    // background colour is left alone.
    Q_INVOKABLE static void flashPress(QQuickItem *view, const QColor &background,
                                       const QColor &label = QColor(),
                                       const QColor &labelRestore = QColor());

    // The controller of the nearest enclosing screen: the first item up the parent chain whose
    // "screenController" property holds an object; none when no item does.
    Q_INVOKABLE static QObject *screenController(QQuickItem *view);
    // Whether a modal layer (a card, an alert, a sheet, the onboarding, the loading overlay) is up.
    Q_INVOKABLE static bool modalLayerShown();

    bool loaderShown() const { return m_loaderShown; }
    void setLoaderShown(bool shown);

signals:
    void loaderShownChanged();

private:
    explicit Toolkit(QObject *parent = nullptr) : QObject(parent) {}
    bool m_loaderShown = false;
};
