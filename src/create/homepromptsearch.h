#pragma once

#include "model.h"
#include "resultalert.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class Catalogue;
class ModelManager;
class Pasteboard;

// The prompt text view's controller: applies typing, random, paste and clear to its model's
// prompt and shows the model's prompt whenever "home.promptSearch.textChanged" is posted. The
// tool bar's actions are meant for the prompt being edited: a view beneath another screen or
// under a modal layer leaves them alone.
class HomePromptSearch : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    // How many more user-perceived characters the prompt takes.
    Q_PROPERTY(int remaining READ remaining NOTIFY remainingChanged)
    // The question a pasted recipe raises ("Apply the settings" or "Keep as text"); null when
    // none is up.
    Q_PROPERTY(ResultAlert *question READ question NOTIFY questionChanged)
public:
    explicit HomePromptSearch(QObject *parent = nullptr);
    // Random draws its prompts from catalogue (null: the bundled one).
    HomePromptSearch(ModelManager &manager, std::shared_ptr<Pasteboard> pasteboard,
                     const Catalogue *catalogue = nullptr, QObject *parent = nullptr);

    QString text() const { return m_text; }
    int remaining() const;
    // The model edited: the screen's own (see load), else the shared current model.
    ModelPtr model() const;

    // First layout pass (once): edit the model of screen when it has one of its own, observe
    // the prompt notifications, and show the current prompt in every prompt view. view is the
    // text view shown (none: the actions always apply).
    Q_INVOKABLE void load(QObject *screen = nullptr, QQuickItem *view = nullptr);
    // The user changed the text: store it, or refuse it when it is too long. Returns whether
    // the text was taken (the view shows text() again when it was not).
    Q_INVOKABLE bool edit(const QString &text);
    // The paste key: a pasteboard holding a picture's recipe raises the question and the view
    // pastes nothing; false for any other text, which the view pastes itself.
    Q_INVOKABLE bool pasteKey();
    ResultAlert *question() const { return m_question; }

    void randomAction();
    void pasteAction();
    void clearAction();

signals:
    void textChanged();
    void remainingChanged();
    // The keyboard should open on this view.
    void focusRequested();
    // A transient message to show over the screen.
    void message(const QString &text);
    void questionChanged();
    // "Keep as text" after the paste key: the view pastes the text itself.
    void pasteAsText();

private:
    // Raises the question when the pasteboard holds a recipe; afterwards, keeping the text
    // calls keepText.
    bool offerRecipe(std::function<void()> keepText);
    void pasteText();
    // Whether the view is on the screen on top, where the tool bar's actions apply.
    bool onTop() const;
    void setPrompt(const QString &prompt);
    void showModelText();

    ModelManager *m_manager;
    std::shared_ptr<Pasteboard> m_pasteboard;
    const Catalogue *m_catalogue = nullptr; // null: the bundled one
    ModelPtr m_screenModel;
    QPointer<QQuickItem> m_view;
    QPointer<QObject> m_screen;
    QPointer<ResultAlert> m_question;
    QString m_text;
    bool m_didLoad = false;
};
