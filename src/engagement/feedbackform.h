#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class UX;

// The "Write a Feedback" alert: a text field and "Send"; then an alert that says what became of
// the text, with "Done".
class FeedbackForm : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool sent READ sent NOTIFY sentChanged)
    Q_PROPERTY(QString title READ title NOTIFY sentChanged)
    Q_PROPERTY(QString message READ message NOTIFY sentChanged)
public:
    explicit FeedbackForm(QObject *parent = nullptr);
    explicit FeedbackForm(UX &ux, QObject *parent = nullptr);

    bool sent() const { return m_sent; }
    QString title() const { return m_title; }
    QString message() const { return m_message; }

    Q_INVOKABLE void send(const QString &text);

signals:
    void sentChanged();

private:
    UX &m_ux;
    bool m_sent = false;
    QString m_title = QStringLiteral("Write a Feedback");
    QString m_message;
};
