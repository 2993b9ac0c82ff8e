/*
 * Maps a change code to its notification name by indexing a fixed table.
 */
#include "changekind.h"

#include <array>

QString changeName(int code)
{
    // The order must follow ChangeKind's values, because a code is used directly as the index.
    static const std::array<const char *, 13> names = {
        "home.theme.select",
        "home.theme.deselect",
        "home.promptSearch.textChanged",
        "home.negaPromptSearch.textChanged",
        "home.ratio.changed",
        "home.step.changed",
        "home.promptStrength.changed",
        "home.imageInput.changed",
        "home.imageStrength.changed",
        "home.seed.changed",
        "result.regen.fetch",
        "result.regen.remove",
        "result.model.change",
    };
    // A negative or too-large code, for example 13 or -1, is read as index 1.
    if (code < 0 || code >= static_cast<int>(names.size()))
        code = static_cast<int>(ChangeKind::themeDeselect);
    return QString::fromLatin1(names[static_cast<std::size_t>(code)]);
}
