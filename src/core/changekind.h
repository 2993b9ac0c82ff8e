#pragma once

#include <QString>

// The change notifications screens exchange through ModelManager::postChange.
enum class ChangeKind : int {
    themeSelect = 0,
    themeDeselect = 1,
    promptTextChanged = 2,
    negativePromptTextChanged = 3,
    ratioChanged = 4,
    stepChanged = 5,
    promptStrengthChanged = 6,
    imageInputChanged = 7,
    imageStrengthChanged = 8,
    seedChanged = 9,
    regenFetch = 10,
    regenRemove = 11,
    modelChange = 12,
};

// The notification name of a code; codes outside 0 ... 12 are "home.theme.deselect".
QString changeName(int code);
inline QString changeName(ChangeKind kind) { return changeName(static_cast<int>(kind)); }

namespace Notifications {
inline const QString yourArtsUpdate = QStringLiteral("home.yourarts.update");
}
