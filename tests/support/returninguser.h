#pragma once

#include "preferencekeys.h"
#include "preferencesstore.h"

// The window greets a new user with the onboarding and, after it, the rating card. UI tests of
// other screens start as a user who has been through both.
inline void startAsReturningUser()
{
    const auto preferences = PreferencesStore::shared();
    preferences->setValue(PreferenceKeys::didOnboard, true);
    preferences->setValue(PreferenceKeys::didRate, true);
}
