/*
 * Keeps a display copy of the model's negative prompt and answers the tool bar's negaPromptSearch
 * notifications. Every change goes through setNegative, which writes the model and posts
 * negativePromptTextChanged. The "home.negaPromptSearch.textChanged" notification copies the
 * model's text back into m_text when the two differ.
 */
#include "advancednegativepromptsearch.h"

#include "catalogue.h"
#include "modelmanager.h"
#include "pasteboard.h"
#include "promptactions.h"
#include "promptrules.h"

AdvancedNegativePromptSearch::AdvancedNegativePromptSearch(QObject *parent)
    : AdvancedNegativePromptSearch(ModelManager::shared(), Pasteboard::general(), nullptr, parent)
{
}

AdvancedNegativePromptSearch::AdvancedNegativePromptSearch(ModelManager &manager,
                                                           std::shared_ptr<Pasteboard> pasteboard,
                                                           const Catalogue *catalogue,
                                                           QObject *parent)
    : AdvancedControl(manager, parent), m_pasteboard(std::move(pasteboard)), m_catalogue(catalogue)
{
}

QString AdvancedNegativePromptSearch::summary() const
{
    return m_text.isEmpty() ? QStringLiteral("Tap to edit") : m_text;
}

void AdvancedNegativePromptSearch::loaded()
{
    // Each handler is a member pointer called on this, so registering one takes a single line;
    // "keyboard" and "forcus" both request focus.
    const auto on = [this](const char *name, void (AdvancedNegativePromptSearch::*handler)()) {
        observe(QLatin1String(name), [this, handler] { (this->*handler)(); });
    };
    on("home.negaPromptSearch.random", &AdvancedNegativePromptSearch::randomAction);
    on("home.negaPromptSearch.paste", &AdvancedNegativePromptSearch::pasteAction);
    on("home.negaPromptSearch.clear", &AdvancedNegativePromptSearch::clearAction);
    on("home.negaPromptSearch.keyboard", &AdvancedNegativePromptSearch::focusRequested);
    on("home.negaPromptSearch.forcus", &AdvancedNegativePromptSearch::focusRequested);
    on("home.negaPromptSearch.textChanged", &AdvancedNegativePromptSearch::showModelText);
    // The post on load announces the adopted model's text to its observers.
    manager().postChange(ChangeKind::negativePromptTextChanged);
}

bool AdvancedNegativePromptSearch::edit(const QString &text)
{
    // Text that does not fit is refused with m_text unchanged, and textChanged is still emitted so
    // a bound view reads the kept text again.
    if (!PromptRules::fits(text)) {
        emit textChanged();
        return false;
    }
    // m_text is set first, so a later showModelText finds it equal to the model and emits nothing.
    m_text = text;
    setNegative(text);
    return true;
}

void AdvancedNegativePromptSearch::endEditing()
{
    setNegative(PromptRules::tidyPrompt(model()->negative_prompt));
}

void AdvancedNegativePromptSearch::randomAction()
{
    PromptActions::randomNegativePrompt(*model(), manager(),
                                        m_catalogue ? *m_catalogue : Catalogue::shared());
}

void AdvancedNegativePromptSearch::pasteAction()
{
    const auto result = PromptRules::pastePrompt(model()->negative_prompt, m_pasteboard->text());
    // An absent result leaves the prompt unchanged; an incomplete one is still applied, followed
    // by the cut message.
    if (!result)
        return;
    setNegative(result->prompt);
    if (!result->complete)
        emit message(PromptRules::pasteCutMessage);
}

void AdvancedNegativePromptSearch::clearAction()
{
    setNegative(QString());
}

void AdvancedNegativePromptSearch::setNegative(const QString &text)
{
    model()->negative_prompt = text;
    manager().postChange(ChangeKind::negativePromptTextChanged);
}

void AdvancedNegativePromptSearch::showModelText()
{
    const QString text = model()->negative_prompt;
    if (m_text == text)
        return;
    m_text = text;
    emit textChanged();
}
