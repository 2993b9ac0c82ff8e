/*
 * Matches history projects against a query and keeps the last result so it can be reused.
 * setHistory folds one search text per project and refilters every entry. setQuery works out
 * whether the new query can only narrow the old result; if it can, refilter rechecks just the
 * previous matches. m_matches holds ascending indices into m_entries, and m_shown is rebuilt from
 * them, reversed when the query wants oldest first. apply builds a throwaway filter for a one-off
 * answer.
 */
#include "historyfilter.h"

#include <QRegularExpression>
#include <algorithm>

QString HistoryFilter::fold(const QString &text)
{
    // NFKD splits an accented letter into its base letter and combining marks, and compatibility
    // forms into plain ones. For example, "é" becomes "e" followed by U+0301, and the loop below
    // drops that mark.
    const QString decomposed = text.normalized(QString::NormalizationForm_KD);
    QString folded;
    folded.reserve(decomposed.size());
    for (const QChar c : decomposed)
        if (c.category() != QChar::Mark_NonSpacing && c.category() != QChar::Mark_Enclosing)
            folded.append(c);
    return folded.toCaseFolded();
}

QString HistoryFilter::searchText(const Project &project)
{
    QStringList parts;
    for (const ModelPtr &model : project.re_generate) {
        parts << model->prompt << model->negative_prompt << QString::number(model->seed)
              << Defaults::rawValue(model->modelName);
        if (model->theme())
            parts << model->theme()->name;
    }
    // Words come from splitting on whitespace, so none contains a newline; joining the parts with
    // newlines keeps a word from matching across two fields.
    return fold(parts.join(QLatin1Char('\n')));
}

QList<ProjectPtr> HistoryFilter::apply(const QList<ProjectPtr> &history, const HistoryQuery &query)
{
    HistoryFilter filter;
    filter.m_query = query;
    filter.setHistory(history);
    return filter.shown();
}

bool HistoryFilter::matches(const Entry &entry, const QStringList &words) const
{
    const Project &project = *entry.project;
    // The deleted flag makes the two views exclusive: a query sees either the bin's projects or
    // the others, never both.
    if (project.deletedAt.has_value() != m_query.deleted)
        return false;
    if (m_query.favouritesOnly && !project.favourite)
        return false;
    // With no words, all_of is true, so an empty text shows every project that passes the two
    // flags.
    return std::all_of(words.cbegin(), words.cend(),
                       [&](const QString &word) { return entry.text.contains(word); });
}

void HistoryFilter::setHistory(QList<ProjectPtr> history)
{
    m_entries.clear();
    m_entries.reserve(history.size());
    for (ProjectPtr &project : history) {
        QString text = searchText(*project);
        m_entries.append({std::move(project), std::move(text)});
    }
    // The folded text is refreshed here as well, because setHistory can run before any setQuery
    // has set it.
    m_foldedText = fold(m_query.text);
    refilter(false);
}

void HistoryFilter::setQuery(const HistoryQuery &query)
{
    if (query == m_query)
        return;
    const HistoryQuery before = std::exchange(m_query, query);
    const QString folded = fold(query.text);
    // Every match of the new words also matched the old ones when the text only grew (or a
    // word was added): the old result is the only place to look.
    const bool narrowing = before.deleted == query.deleted &&
                           (before.favouritesOnly == query.favouritesOnly || query.favouritesOnly) &&
                           folded.startsWith(m_foldedText);
    m_foldedText = folded;
    refilter(narrowing);
}

void HistoryFilter::refilter(bool narrowing)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    const QStringList words = m_foldedText.split(space, Qt::SkipEmptyParts);
    QList<qsizetype> found;
    if (narrowing) {
        // The surviving indices stay ascending because they are visited in m_matches order.
        for (const qsizetype i : std::as_const(m_matches))
            if (matches(m_entries.at(i), words))
                found.append(i);
    } else {
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            if (matches(m_entries.at(i), words))
                found.append(i);
    }
    m_matches = std::move(found);
    m_shown.clear();
    m_shown.reserve(m_matches.size());
    for (const qsizetype i : std::as_const(m_matches))
        m_shown.append(m_entries.at(i).project);
    // Entries are newest first, as setHistory receives them, so reversing gives oldest first.
    if (m_query.oldestFirst)
        std::reverse(m_shown.begin(), m_shown.end());
}
