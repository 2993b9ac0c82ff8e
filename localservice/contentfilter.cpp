#include "contentfilter.h"

#include <QRegularExpression>
#include <QSet>

namespace ContentFilter {
namespace {
const QSet<QString> &wordList()
{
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
    static const QRegularExpression separator(QStringLiteral("[^\\p{L}\\p{N}]+"));
    const QStringList words = prompt.toLower().split(separator, Qt::SkipEmptyParts);
    for (const QString &word : words)
        if (wordList().contains(word))
            return true;
    return false;
}
} // namespace ContentFilter
