#pragma once

#include "advancedcontrol.h"

#include <QtQml/qqmlregistration.h>
#include <memory>

class Catalogue;
class Pasteboard;

// The negative prompt's text view: the prompt text rules applied to the model's negative
// prompt, with random (a prompt idea, whatever the theme), paste and clear from the tool bar.
// Also serves the one-line summary, which shows "Tap to edit" while the text is empty.
class AdvancedNegativePromptSearch : public AdvancedControl {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString text READ text NOTIFY textChanged)
    Q_PROPERTY(QString summary READ summary NOTIFY textChanged)
public:
    explicit AdvancedNegativePromptSearch(QObject *parent = nullptr);
    // Random draws from catalogue (null: the bundled one).
    AdvancedNegativePromptSearch(ModelManager &manager, std::shared_ptr<Pasteboard> pasteboard,
                                 const Catalogue *catalogue = nullptr, QObject *parent = nullptr);

    QString text() const { return m_text; }
    QString summary() const;

    // The user changed the text: store it, or refuse it when it is too long (the view then
    // shows text() again). Returns whether it was taken.
    Q_INVOKABLE bool edit(const QString &text);
    // Ends an edit: the text is tidied.
    Q_INVOKABLE void endEditing();

    void randomAction();
    void pasteAction();
    void clearAction();

signals:
    void textChanged();
    void focusRequested();
    // A transient message to show over the screen.
    void message(const QString &text);

protected:
    void loaded() override;

private:
    void setNegative(const QString &text);
    void showModelText();

    std::shared_ptr<Pasteboard> m_pasteboard;
    const Catalogue *m_catalogue;
    QString m_text;
};
