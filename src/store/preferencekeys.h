#pragma once

#include <QString>

// The application's keys in the user-preferences store.
namespace PreferenceKeys {
inline const QString didOnboard = QStringLiteral("didOnboard");     // onboarding completed
inline const QString didRate = QStringLiteral("didRate");           // rated or gave feedback
inline const QString ev = QStringLiteral("ev");                     // set at every launch
inline const QString historyData = QStringLiteral("historyData");   // earlier versions' history
inline const QString isGetPreviousVerData = QStringLiteral("isGetPreviousVerData"); // migrated
// Saved and shared pictures carry their prompt and settings (absent: they do).
inline const QString picturesCarryPrompt = QStringLiteral("picturesCarryPrompt");
} // namespace PreferenceKeys
