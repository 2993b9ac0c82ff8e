/*
 * Blocks a prompt when any word that promptWords yields is in a fixed set of withheld terms.
 * Matching is exact set membership per word, so a word that only contains a listed term does not
 * match.
 */
#include "contentfilter.h"

#include "promptstyle.h"

#include <QSet>

namespace ContentFilter {
namespace {
const QSet<QString> &wordList()
{
    // Built once, on first use; C++ makes the initialisation of a function-local static
    // thread-safe.
    static const QSet<QString> words{
        QStringLiteral("nsfw"),  QStringLiteral("nude"),    QStringLiteral("nudity"),
        QStringLiteral("naked"), QStringLiteral("porn"),    QStringLiteral("pornographic"),
        QStringLiteral("sex"),   QStringLiteral("sexual"),  QStringLiteral("explicit"),
        QStringLiteral("topless"), QStringLiteral("erotic"), QStringLiteral("hentai"),
        QStringLiteral("gore"),  QStringLiteral("gory"),    QStringLiteral("dismembered"),
    };
    return words;
}
} // namespace

bool blocks(const QString &prompt)
{
    for (const QString &word : promptWords(prompt))
        if (wordList().contains(word))
            return true;
    return false;
}
} // namespace ContentFilter
