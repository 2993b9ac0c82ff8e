#pragma once

#include <QString>
#include <optional>

// The rules every prompt text follows (the prompt and the negative prompt, typed, pasted or
// extended from the pickers).
namespace PromptRules {
// At most this many user-perceived characters (grapheme clusters).
inline constexpr int maxPromptLength = 500;
// What joins an appended item to the prompt.
inline const QString separator = QStringLiteral(", ");

// Whether text has at most maxPromptLength user-perceived characters (an emoji sequence or a
// letter with its combining marks counts once).
bool fits(const QString &text);

// Removes spaces (U+0020 only) from both ends, then commas, then spaces again.
QString tidyPrompt(const QString &text);

// The prompt with item appended after a separator, tidied; nothing when it would not fit.
std::optional<QString> appendToPrompt(const QString &prompt, const QString &item);

// The prompt with pasted text added (after a separator unless the text starts with a comma),
// tidied; nothing when there is no text, only spaces, or the result would not fit.
std::optional<QString> pastePrompt(const QString &prompt, const std::optional<QString> &pasted);
} // namespace PromptRules
