/*
 * Holds the seed field's text and whether it can be edited. Each edit writes the model's seed and
 * posts "home.seed.changed", and seedChange then replaces the text with the seed's decimal form.
 */
#include "advancedseedtext.h"

#include "advancedseed.h"
#include "modelmanager.h"

AdvancedSeedText::AdvancedSeedText(QObject *parent)
    : AdvancedSeedText(ModelManager::shared(), parent)
{
}

AdvancedSeedText::AdvancedSeedText(ModelManager &manager, QObject *parent)
    : AdvancedControl(manager, parent)
{
}

void AdvancedSeedText::loaded()
{
    // Focus requests arrive under the name "home.seed.forcus", spelled as it stands here.
    observe(changeName(ChangeKind::seedChanged), [this] { seedChange(); });
    observe(QStringLiteral("home.seed.forcus"), [this] { emit focusRequested(); });
    setText(AdvancedSeed::seedText(model()->seed));
    manager().postChange(ChangeKind::seedChanged);
}

void AdvancedSeedText::edit(const QString &text)
{
    if (!m_editAble) {
        // The typed text is stored first so that setText sees a difference and emits textChanged,
        // which makes the view go back to the fixed text.
        m_text = text;
        setText(m_constantText);
        return;
    }
    // The raw text is stored before posting, so the normalising in seedChange emits whenever the
    // text changes. For example "007" becomes seed 7 and text "7", and "12a" becomes seed 0 and
    // text "0".
    m_text = text;
    model()->seed = AdvancedSeed::parseSeed(text).value_or(0);
    manager().postChange(ChangeKind::seedChanged);
}

void AdvancedSeedText::seedChange()
{
    const bool editable = !model()->isSeedRandom;
    if (editable != m_editAble) {
        m_editAble = editable;
        emit editAbleChanged();
    }
    setText(AdvancedSeed::seedText(model()->seed));
    // The text shown while the field is read-only is remembered, so that edits made in that state
    // can be undone.
    if (!m_editAble)
        m_constantText = m_text;
}

void AdvancedSeedText::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    emit textChanged();
}
