/*
 * Exposes one preference flag as a QML property. Reads default to true, writes are stored and
 * synced at once, and the signal is emitted only when the value actually changes.
 */
#include "picturessetting.h"

#include "preferencekeys.h"
#include "preferencesstore.h"

PicturesSetting::PicturesSetting(QObject *parent)
    : PicturesSetting(PreferencesStore::shared(), parent)
{
}

PicturesSetting::PicturesSetting(std::shared_ptr<PreferencesStore> preferences, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences))
{
}

bool PicturesSetting::carryPrompt() const
{
    return m_preferences->flag(PreferenceKeys::picturesCarryPrompt, true);
}

void PicturesSetting::setCarryPrompt(bool carry)
{
    // Writing the current value is a no-op: there is no store write, no sync and no signal.
    if (carry == carryPrompt())
        return;
    m_preferences->setValue(PreferenceKeys::picturesCarryPrompt, carry);
    m_preferences->sync();
    emit carryPromptChanged();
}
