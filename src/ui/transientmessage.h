#pragma once

#include <QObject>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

// The timing of a transient message (the white box over a screen): it enters for 0.25 s,
// stays fully visible for 2 s, leaves for 0.25 s and is gone. The view animates each phase.
class TransientMessage : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(Phase phase READ phase NOTIFY phaseChanged)
    Q_PROPERTY(int entranceDuration READ entranceDuration CONSTANT)
public:
    enum Phase { Hidden, Entering, Shown, Leaving };
    Q_ENUM(Phase)

    static inline constexpr int entranceMs = 250;
    static inline constexpr int pauseMs = 2000;
    static inline constexpr int exitMs = 250;

    explicit TransientMessage(QObject *parent = nullptr);

    QString text() const { return m_text; }
    Phase phase() const { return m_phase; }
    static int entranceDuration() { return entranceMs; }

    // Shows text; a message already showing is replaced and its timing starts again.
    Q_INVOKABLE void show(const QString &text);

signals:
    void textChanged();
    void phaseChanged();

private:
    void enter(Phase phase);

    QString m_text;
    Phase m_phase = Hidden;
    QTimer m_timer;
};
