/*
 * Edits the prompt of the record shared with the manager and starts the first generation.
 * textChanged() keeps the prompt within PromptRules or sends the old text back through textReset.
 * The keyboard calls move the bottom inset and switch the highlight, which comes back on hide only
 * for a blank prompt. generate() either shows the empty-prompt alert or stores a new project on
 * the manager and opens the result screen.
 */
#include "onboarding_2.h"

#include "catalogue.h"
#include "modelmanager.h"
#include "navigator.h"
#include "promptactions.h"
#include "promptrules.h"
#include "resultalertstack.h"

Onboarding_2::Onboarding_2(QObject *parent)
    : Onboarding_2(ModelManager::shared(), Navigator::shared(), Catalogue::shared(), parent)
{
}

Onboarding_2::Onboarding_2(ModelManager &manager, Navigator &navigator, const Catalogue &catalogue,
                           QObject *parent)
    : QObject(parent), m_manager(manager), m_navigator(navigator), m_catalogue(catalogue),
      m_model(manager._model), m_alerts(new ResultAlertStack(this))
{
}

void Onboarding_2::textChanged(const QString &text)
{
    if (text == m_model->prompt)
        return;
    if (!PromptRules::fits(text)) {
        emit textReset();
        return;
    }
    m_model->prompt = text;
}

void Onboarding_2::keyboardWillShow(qreal keyboardHeight)
{
    // A 300-point keyboard gives an inset of 320, keeping keyboardGap points above it.
    setBottomInset(keyboardHeight + keyboardGap);
    setHighlightEnabled(false);
}

void Onboarding_2::keyboardWillHide()
{
    setBottomInset(0);
    setHighlightEnabled(PromptRules::isBlank(m_model->prompt));
}

void Onboarding_2::randomInspire()
{
    m_model->prompt = PromptActions::randomIdea(m_catalogue);
    emit textReset();
    emit focusRequested();
}

bool Onboarding_2::generate()
{
    if (PromptRules::isBlank(m_model->prompt)) {
        m_alerts->show({.style = ResultAlert::Style::Alert,
                        .title = QStringLiteral("Prompt empty!"),
                        .message = QStringLiteral("Please enter a prompt to create."),
                        .choices = {{QStringLiteral("Got it!")}}},
                       [](int, bool) {});
        return false;
    }
    // The new project starts at index 0, with one re-generate entry: the record's duplicate.
    auto project = Project::create();
    project->preindex = 0;
    project->index = 0;
    project->re_generate = {m_model->duplicate(false)};
    m_manager._openProject = project;
    m_navigator.openResult(Navigator::Onboarding);
    return true;
}

void Onboarding_2::setHighlightEnabled(bool enabled)
{
    if (enabled == m_highlightEnabled)
        return;
    m_highlightEnabled = enabled;
    emit highlightEnabledChanged();
}

void Onboarding_2::setBottomInset(qreal inset)
{
    if (inset == m_bottomInset)
        return;
    m_bottomInset = inset;
    emit bottomInsetChanged();
}
