#pragma once

#include "screenmodel.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ModelManager;
class Navigator;
class Result;

// The advanced settings screen. Opened from the home screen it edits the shared current model
// and ends by generating; opened from a result screen it edits a copy of that screen's current
// generation and ends by putting the copy in place and having the screen regenerate it. Its
// controls write their fields of model() at once and post the matching change notification.
class Advanced : public QObject, public ScreenModel {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QObject *resultScreen READ resultScreenObject WRITE setResultScreen NOTIFY
                   resultScreenChanged)
    Q_PROPERTY(QString genButtonText READ genButtonText NOTIFY resultScreenChanged)
    Q_PROPERTY(KeyType keyType READ keyType NOTIFY keyTypeChanged)
public:
    // Which text the keyboard tool bar works on.
    enum KeyType { Prompt = 0, NegaPrompt = 1, Seed = 2 };
    Q_ENUM(KeyType)

    explicit Advanced(QObject *parent = nullptr);
    Advanced(ModelManager &manager, Navigator &navigator, QObject *parent = nullptr);

    // The result screen that opened this one (none: the home screen did). Set before the
    // model is first used.
    QObject *resultScreenObject() const;
    void setResultScreen(QObject *screen);
    QString genButtonText() const;
    KeyType keyType() const { return m_keyType; }

    // The model edited, chosen on first use: a copy (same identifier) of the open project's
    // current generation when opened from a result screen with an open project, else the
    // shared current model itself.
    ModelPtr screenModel() const override;
    ModelPtr model() const { return screenModel(); }

    // Generate (home) or Apply (result). Returns whether the screen closes.
    Q_INVOKABLE bool generate();
    // Leaves without applying: edits already written to the shared model stay.
    Q_INVOKABLE void discard();
    // The negative prompt or the seed field takes the keyboard with its tool layout.
    Q_INVOKABLE void negativePrompt();
    Q_INVOKABLE void seed();
    // The prompt guides, over the app's page colour.
    Q_INVOKABLE void promptGuides();
    // A tool bar button: posts "home." + the layout's stem + suffix (".random", ".paste",
    // ".clear", ".discard", ".keyboard", ".styles", ".artists"). The prompt layout's stem is
    // "promptSearch"; the negative and seed layouts post with "negaPromptSearch".
    Q_INVOKABLE void toolPress(const QString &suffix);
    // Ends editing: the keyboard closes and the tool bar returns to the prompt layout.
    Q_INVOKABLE void discardTool();
    // The keyboard went away: the tool bar returns to the prompt layout.
    Q_INVOKABLE void keyboardHidden();

signals:
    void resultScreenChanged();
    void keyTypeChanged();
    // A transient message to show over the screen.
    void message(const QString &text);
    // The screen should close (the navigation stack pops it).
    void closeRequested();
    void editingEnded();

private:
    void setKeyType(KeyType type);

    ModelManager *m_manager;
    Navigator *m_navigator;
    QPointer<Result> m_resultScreen;
    bool m_fromResult = false;
    mutable ModelPtr m_model;
    KeyType m_keyType = Prompt;
};
