#pragma once

#include "model.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

class Catalogue;
class ModelManager;
class Navigator;
#include "resultalertstack.h"

// The onboarding's second page: the user writes (or draws at random) a first prompt into the
// shared record and generates it on the result screen in its onboarding mode. The animated
// highlight around the input runs while the keyboard is down and nothing is written.
class Onboarding_2 : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textReset)
    Q_PROPERTY(bool highlightEnabled READ highlightEnabled NOTIFY highlightEnabledChanged)
    Q_PROPERTY(qreal bottomInset READ bottomInset NOTIFY bottomInsetChanged)
    Q_PROPERTY(ResultAlertStack *alerts READ alerts CONSTANT)
public:
    static constexpr qreal keyboardGap = 20;

    explicit Onboarding_2(QObject *parent = nullptr);
    Onboarding_2(ModelManager &manager, Navigator &navigator, const Catalogue &catalogue,
                 QObject *parent = nullptr);

    // The record's prompt, as the text view should show it.
    QString text() const { return m_model->prompt; }
    bool highlightEnabled() const { return m_highlightEnabled; }
    qreal bottomInset() const { return m_bottomInset; }
    ResultAlertStack *alerts() const { return m_alerts; }

    // The user changed the text: it becomes the prompt unless it is too long, and then the
    // view gets the prompt back (textReset).
    Q_INVOKABLE void textChanged(const QString &text);
    Q_INVOKABLE void keyboardWillShow(qreal keyboardHeight);
    Q_INVOKABLE void keyboardWillHide();
    // A prompt idea from the catalogue; the text view takes the focus.
    Q_INVOKABLE void randomInspire();
    // The result screen on a new project of the prompt, or the empty-prompt alert.
    Q_INVOKABLE bool generate();

signals:
    void textReset();
    void highlightEnabledChanged();
    void bottomInsetChanged();
    void focusRequested();

private:
    void setHighlightEnabled(bool enabled);
    void setBottomInset(qreal inset);

    ModelManager &m_manager;
    Navigator &m_navigator;
    const Catalogue &m_catalogue;
    ModelPtr m_model; // the shared record, also the home screen's
    bool m_highlightEnabled = true;
    qreal m_bottomInset = 0;
    ResultAlertStack *m_alerts;
};
