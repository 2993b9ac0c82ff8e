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

// Whether text is nothing but white space (or nothing): a prompt that asks for no picture.
bool isBlank(const QString &text);

// Removes spaces (U+0020 only) from both ends, then commas, then spaces again.
QString tidyPrompt(const QString &text);

// The prompt with item appended after a separator, tidied; nothing when it would not fit.
std::optional<QString> appendToPrompt(const QString &prompt, const QString &item);

// What a paste leaves in the prompt.
struct Pasted {
    QString prompt;
    bool complete = true; // false: only the beginning of the pasted text fit
    bool operator==(const Pasted &) const = default;
};
inline const QString pasteCutMessage =
    QStringLiteral("The rest of the pasted text did not fit: a prompt holds 500 characters.");

// The prompt with pasted text added (after a separator unless the text starts with a comma),
// tidied; as much of the text as fits when all of it would not; nothing when there is no text
// or only spaces.
std::optional<Pasted> pastePrompt(const QString &prompt, const std::optional<QString> &pasted);
} // namespace PromptRules
