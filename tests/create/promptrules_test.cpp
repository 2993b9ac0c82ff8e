/*
 * Checks the prompt text rules against their limit of 500 user-perceived characters, taking an
 * emoji joined from several code points, or a letter with two combining marks, as one character
 * each. tidyPrompt trims the ends of a prompt, and appendToPrompt and pastePrompt join a piece
 * onto a prompt with a ", " separator. pastePrompt also reports whether all of the pasted text
 * went in. isBlank treats whitespace of any kind as blank. fits checks the length limit.
 */
#include "promptrules.h"

#include <gtest/gtest.h>

using namespace PromptRules;

namespace {
const QString emoji = QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x9A\x80"); // woman astronaut (ZWJ)
const QString combined = QString::fromUtf8("e\xCC\x81\xCC\xA7");                        // e + two marks

// Builds test strings of a known length by concatenation; times of zero or less gives an empty
// string.
QString repeat(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}
} // namespace

// Tidying runs three passes in a row: spaces, then commas, then spaces. For " , , a" the first
// pass leaves ", , a", the comma pass leaves " , a", and the last pass leaves ", a". A comma
// behind a space therefore survives.
TEST(PromptRules, TidyTrimsSpacesThenCommasThenSpaces)
{
    struct Case {
        QString in, out;
    } cases[] = {
        {QStringLiteral("  , a, b ,  "), QStringLiteral("a, b")},
        {QStringLiteral(",,a,,"), QStringLiteral("a")},
        {QStringLiteral(" , , a"), QStringLiteral(", a")}, // commas only trimmed in one pass
        {QStringLiteral("\ta, b\n"), QStringLiteral("\ta, b\n")}, // only U+0020 counts as space
        {QStringLiteral(" , "), QString()},
    };
    for (const Case &c : cases)
        EXPECT_EQ(tidyPrompt(c.in), c.out) << c.in.toStdString();
}

TEST(PromptRules, AppendAndPaste)
{
    // With the 500 limit, full leaves no room. nearlyFull plus the three characters of ", c" is
    // exactly 500.
    const QString full = repeat(QStringLiteral("x"), maxPromptLength);
    const QString nearlyFull = repeat(QStringLiteral("x"), maxPromptLength - 3);
    struct Case {
        const char *what;
        bool paste;
        QString prompt;
        std::optional<QString> piece;
        std::optional<QString> result;
        // Read only for pastes; an append case ignores it.
        bool complete = true; // a paste took all of the text
    } cases[] = {
        {"append after a trailing comma", false, QStringLiteral("a, b,"), QStringLiteral("c"), QStringLiteral("a, b, c")},
        {"append to an empty prompt", false, QString(), QStringLiteral("c"), QStringLiteral("c")},
        {"append the same item twice", false, QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("c, c")},
        {"append to 500 characters", false, full, QStringLiteral("c"), std::nullopt},
        {"append that just fits", false, nearlyFull, QStringLiteral("c"), nearlyFull + QStringLiteral(", c")},
        {"append one emoji to exactly fit", false, repeat(emoji, 497), emoji, repeat(emoji, 497) + QStringLiteral(", ") + emoji},
        {"paste after a leading comma", true, QStringLiteral("a"), QStringLiteral(",x"), QStringLiteral("a,x")},
        {"paste with separator", true, QStringLiteral("a"), QStringLiteral("x"), QStringLiteral("a, x")},
        {"paste trims spaces", true, QStringLiteral("a"), QStringLiteral("  x  "), QStringLiteral("a, x")},
        {"paste three spaces", true, QStringLiteral("a"), QStringLiteral("   "), std::nullopt},
        {"paste with no text", true, QStringLiteral("a"), std::nullopt, std::nullopt},
        {"paste onto an empty prompt", true, QString(), QStringLiteral("x"), QStringLiteral("x")},
        {"paste that exactly fits", true, nearlyFull, QStringLiteral("x"), nearlyFull + QStringLiteral(", x")},
        {"paste onto 500 characters", true, full, QStringLiteral("x"), full, false},
        {"paste past 500 keeps what fits", true, nearlyFull, QStringLiteral("xyz"), nearlyFull + QStringLiteral(", x"), false},
        {"paste past 500 cuts between emoji", true, repeat(emoji, 496), repeat(emoji, 3),
         repeat(emoji, 496) + QStringLiteral(", ") + repeat(emoji, 2), false},
        {"paste cut at the separator", true, repeat(QStringLiteral("x"), maxPromptLength - 1), QStringLiteral("y"),
         repeat(QStringLiteral("x"), maxPromptLength - 1), false},
        {"paste far past 500 onto nothing", true, QString(), repeat(QStringLiteral("y"), 2000),
         repeat(QStringLiteral("y"), maxPromptLength), false},
    };
    // An append answers with the new prompt, or nullopt when it would not fit. A paste answers
    // with a Pasted, or nullopt when there is nothing to paste.
    for (const Case &c : cases) {
        if (!c.paste) {
            EXPECT_EQ(appendToPrompt(c.prompt, c.piece.value()), c.result) << c.what;
            continue;
        }
        const std::optional<Pasted> pasted = pastePrompt(c.prompt, c.piece);
        // A refused paste expects nullopt whatever complete holds, so complete only matters when a
        // result is given.
        const std::optional<Pasted> expected =
            c.result ? std::optional(Pasted{*c.result, c.complete}) : std::nullopt;
        EXPECT_EQ(pasted, expected) << c.what;
    }
}

TEST(PromptRules, BlankIsWhiteSpaceOfAnyKind)
{
    // Null, ASCII whitespace and the Unicode no-break and ideographic spaces all count as blank.
    const QString blank[] = {QString(), QStringLiteral("   "), QStringLiteral(" \t\n\r "),
                             QString::fromUtf8("\xC2\xA0\xE3\x80\x80")}; // no-break, ideographic
    for (const QString &text : blank)
        EXPECT_TRUE(isBlank(text)) << text.toStdString();
    for (const QString &text : {QStringLiteral(" a "), QStringLiteral("."), emoji})
        EXPECT_FALSE(isBlank(text)) << text.toStdString();
}

TEST(PromptRules, FitsAtMostMaxPromptLengthUserPerceivedCharacters)
{
    // One letter, one emoji, one letter with marks, and CR+LF taken as a single character make 4.
    // So maxPromptLength / 4 copies land exactly on the limit, and one more "x" goes over it.
    const QString mixed = QStringLiteral("a") + emoji + combined + QStringLiteral("\r\n"); // 4
    struct Case {
        QString text;
        bool fits;
    } cases[] = {
        {QString(), true},
        {repeat(QStringLiteral("x"), maxPromptLength), true},
        {repeat(QStringLiteral("x"), maxPromptLength + 1), false},
        {repeat(emoji, maxPromptLength), true},
        {repeat(emoji, maxPromptLength + 1), false},
        {repeat(combined, maxPromptLength), true},
        {repeat(combined, maxPromptLength + 1), false},
        {repeat(mixed, maxPromptLength / 4), true},
        {repeat(mixed, maxPromptLength / 4) + QStringLiteral("x"), false},
    };
    // The message prints the UTF-16 size, which differs from the counted length for the emoji and
    // combined cases.
    for (const Case &c : cases)
        EXPECT_EQ(fits(c.text), c.fits) << c.text.size();
}
