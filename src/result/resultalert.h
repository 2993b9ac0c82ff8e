#pragma once

#include <QAbstractListModel>
#include <QColor>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

// One choice of an alert: its text and colour; a cancel-style choice is set apart by the view.
struct AlertChoice {
    QString text;
    QColor color = Qt::white;
    bool isCancel = false;
};

// An alert over the result screen: the app's own card (title, message, choices, optional close
// control) or a standard alert or action sheet. The model rows are its choices.
class ResultAlert : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Alerts are shown by the result screen")
    Q_PROPERTY(Style style READ style CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QColor titleColor READ titleColor CONSTANT)
    Q_PROPERTY(QString message READ message CONSTANT)
    Q_PROPERTY(QColor messageColor READ messageColor CONSTANT)
    Q_PROPERTY(QString detail READ detail CONSTANT)
    Q_PROPERTY(bool closable READ closable CONSTANT)
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
public:
    enum class Style { Card, Alert, ActionSheet };
    Q_ENUM(Style)
    enum Role { TextRole = Qt::UserRole + 1, ColorRole, IsCancelRole };
    // Called once: (position of the choice, false), or (0, true) for the close control.
    using Completion = std::function<void(int position, bool closed)>;

    struct Content {
        Style style = Style::Card;
        QString title;
        QColor titleColor = Qt::white;
        QString message;
        QColor messageColor = QColor(0xB3, 0xB3, 0xB3);
        QString detail; // a line under the message, such as where a file went
        QList<AlertChoice> choices;
        bool closable = false;
    };

    ResultAlert(Content content, Completion completion, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    Style style() const { return m_content.style; }
    QString title() const { return m_content.title; }
    QColor titleColor() const { return m_content.titleColor; }
    QString message() const { return m_content.message; }
    QColor messageColor() const { return m_content.messageColor; }
    QString detail() const { return m_content.detail; }
    bool closable() const { return m_content.closable; }
    bool shown() const { return m_shown; }
    QStringList choiceTexts() const;

    // The user picked a choice: completion, then the card hides.
    Q_INVOKABLE void choose(int position);
    // The close control (only on a closable card).
    Q_INVOKABLE void close();
    // A touch outside the card: it hides without completion. Standard alerts ignore it.
    Q_INVOKABLE void touchOutside();
    // The way out (Escape): a closable card closes, an alert answers with its cancel choice (or
    // its only one), a card or sheet goes as on a touch outside. False when it needs an answer.
    Q_INVOKABLE bool dismiss();
    // Hides the card without completion (the screen takes its cards away).
    void hide();

signals:
    void shownChanged();

private:
    Content m_content;
    Completion m_completion;
    bool m_shown = true;
};
