/*
 * Implements the prompt text rules: length counted in grapheme clusters, tidying of spaces and
 * commas at the ends, and how appended items and pasted text join an existing prompt. Appending
 * refuses a result that is too long. Pasting instead keeps as many leading characters as fit.
 */
#include "promptrules.h"

#include "composition.h"

#include <QTextBoundaryFinder>

namespace PromptRules {
namespace {
QString trimmed(const QString &text, QChar c)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Strips only the exact character c; begin < end stops a text made only of c from crossing
    // over, leaving an empty slice.
    while (begin < end && text.at(begin) == c)
        ++begin;
    while (end > begin && text.at(end - 1) == c)
        --end;
    return text.sliced(begin, end - begin);
}
// The first count user-perceived characters of text.
QString firstCharacters(const QString &text, int count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype end = 0;
    // toNextBoundary returns -1 once it passes the end, which stops the loop and returns the whole
    // text, for example asking for 500 characters of a 300-character text.
    for (int i = 0; i < count && end >= 0; ++i)
        end = finder.toNextBoundary();
    return end < 0 ? text : text.first(end);
}
} // namespace

bool isBlank(const QString &text)
{
    return text.trimmed().isEmpty();
}

bool fits(const QString &text)
{
    return Composition::graphemeCount(text) <= maxPromptLength;
}

QString tidyPrompt(const QString &text)
{
    const QChar space(u' ');
    // Example: "  , cat ,  " becomes ", cat ," then " cat " then "cat"; each character gets one
    // pass, so "cat, ," only loses its final comma.
    return trimmed(trimmed(trimmed(text, space), QChar(u',')), space);
}

std::optional<QString> appendToPrompt(const QString &prompt, const QString &item)
{
    // The length is checked before the final tidy, so a result that is only too long because of
    // trailing spaces or commas is still refused.
    const QString result = tidyPrompt(prompt) + separator + item;
    if (!fits(result))
        return std::nullopt;
    return tidyPrompt(result);
}

std::optional<Pasted> pastePrompt(const QString &prompt, const std::optional<QString> &pasted)
{
    if (!pasted)
        return std::nullopt;
    QString piece = trimmed(*pasted, QChar(u' '));
    if (piece.isEmpty())
        return std::nullopt;
    if (!piece.startsWith(QChar(u',')))
        piece.prepend(separator);
    const QString result = tidyPrompt(tidyPrompt(prompt) + piece);
    if (fits(result))
        return Pasted{result};
    // The text is cut at the limit and then tidied, so a cut that ends on a comma or space drops
    // it as well.
    return Pasted{tidyPrompt(firstCharacters(result, maxPromptLength)), false};
}
} // namespace PromptRules
