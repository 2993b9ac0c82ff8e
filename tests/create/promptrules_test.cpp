#include "promptrules.h"

#include <gtest/gtest.h>

using namespace PromptRules;

namespace {
const QString emoji = QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x9A\x80"); // woman astronaut (ZWJ)
const QString combined = QString::fromUtf8("e\xCC\x81\xCC\xA7");                        // e + two marks

QString repeat(const QString &piece, int times)
{
    QString text;
    for (int i = 0; i < times; ++i)
        text += piece;
    return text;
}
} // namespace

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
    const QString full = repeat(QStringLiteral("x"), maxPromptLength);
    const QString nearlyFull = repeat(QStringLiteral("x"), maxPromptLength - 3);
    struct Case {
        const char *what;
        bool paste;
        QString prompt;
        std::optional<QString> piece;
        std::optional<QString> result;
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
        {"paste past 500", true, full, QStringLiteral("x"), std::nullopt},
        {"paste that exactly fits", true, nearlyFull, QStringLiteral("x"), nearlyFull + QStringLiteral(", x")},
    };
    for (const Case &c : cases) {
        const auto result = c.paste ? pastePrompt(c.prompt, c.piece)
                                    : appendToPrompt(c.prompt, c.piece.value());
        EXPECT_EQ(result, c.result) << c.what;
    }
}

TEST(PromptRules, FitsAtMostMaxPromptLengthUserPerceivedCharacters)
{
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
    for (const Case &c : cases)
        EXPECT_EQ(fits(c.text), c.fits) << c.text.size();
}
