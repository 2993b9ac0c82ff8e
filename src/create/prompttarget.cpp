/*
 * Resolves which model a picker edits and appends text to one of that model's two prompt fields
 * under the prompt rules.
 */
#include "prompttarget.h"

#include "modelmanager.h"
#include "promptrules.h"
#include "screenmodel.h"

ModelPtr PromptTarget::model() const
{
    return m_model ? m_model : m_manager->_model;
}

void PromptTarget::setScreen(const QObject *screen)
{
    const auto *owner = dynamic_cast<const ScreenModel *>(screen);
    // Any other object, or null, clears the model of its own and falls back to the shared one, as
    // does a ScreenModel that returns null.
    m_model = owner ? owner->screenModel() : nullptr;
}

bool PromptTarget::append(const QString &item)
{
    const ModelPtr target = model();
    // A reference into the model, so the assignment below edits the model directly; on refusal
    // nothing is written and nothing is posted.
    QString &text = m_field == Field::prompt ? target->prompt : target->negative_prompt;
    const std::optional<QString> result = PromptRules::appendToPrompt(text, item);
    if (!result)
        return false;
    text = *result;
    m_manager->postChange(m_field == Field::prompt ? ChangeKind::promptTextChanged
                                                   : ChangeKind::negativePromptTextChanged);
    return true;
}
