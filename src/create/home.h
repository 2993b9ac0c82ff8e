#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

class ModelManager;
class Navigator;

// The home screen's controller: generate, and the end of editing when the tool bar's discard
// button or a touch outside the prompt area asks for it.
class Home : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    static inline const QString emptyPromptMessage =
        QStringLiteral("Please enter a prompt to create.");

    explicit Home(QObject *parent = nullptr);
    Home(ModelManager &manager, Navigator &navigator, QObject *parent = nullptr);

    // Opens the result screen on a new project holding a copy of the current model, or shows
    // the empty-prompt message. Returns whether the result screen was opened.
    Q_INVOKABLE bool generate();
    // Ends editing: the keyboard closes and the panels go back.
    Q_INVOKABLE void discardTool();

signals:
    // A transient message to show over the screen.
    void message(const QString &text);
    void editingEnded();

private:
    ModelManager *m_manager;
    Navigator *m_navigator;
};
