#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// Whether the user has left the app alone: no pointer, wheel or key input for restAfterMs.
// Decorations that move by themselves stop while the app is at rest, and a text cursor stops
// blinking, so an app nobody touches takes no processor time; any input wakes them.
class Activity : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool atRest READ atRest NOTIFY atRestChanged)
    Q_PROPERTY(int restAfterMs READ restAfterMs WRITE setRestAfterMs NOTIFY restAfterMsChanged)
public:
    static constexpr int defaultRestAfterMs = 10000;

    static Activity &shared();
    static Activity *create(class QQmlEngine *, class QJSEngine *);

    bool atRest() const { return m_atRest; }
    int restAfterMs() const { return m_rest.interval(); }
    void setRestAfterMs(int ms);

signals:
    void atRestChanged();
    void restAfterMsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit Activity(QObject *parent = nullptr);
    void setAtRest(bool atRest);

    QTimer m_rest;
    bool m_atRest = false;
    int m_cursorFlashMs; // the platform's blink period, while not at rest
};
