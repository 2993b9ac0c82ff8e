#pragma once

#include "project.h"

#include <QList>
#include <QString>
#include <QStringList>

// Which projects of the history a view shows, and in which order.
struct HistoryQuery {
    QString text; // words that must all appear, in any case and with or without accents
    bool favouritesOnly = false;
    bool deleted = false; // the bin's projects instead of the others
    bool oldestFirst = false;
    bool operator==(const HistoryQuery &) const = default;
};

// The projects of the history that a query matches. Each project's searchable text (the prompt
// and negative prompt, theme and model name and seed of every generation) is folded once, when
// the history is set; a query that only adds to the last one searches the last result alone,
// so typing one more character costs a pass over what is shown.
class HistoryFilter {
public:
    // Lower case without accents or other marks: "Élan" and "elan" fold alike.
    static QString fold(const QString &text);
    // The folded text a project is searched in.
    static QString searchText(const Project &project);
    // The query's projects of history, in its order.
    static QList<ProjectPtr> apply(const QList<ProjectPtr> &history, const HistoryQuery &query);

    // The history newest first, as the shared state holds it.
    void setHistory(QList<ProjectPtr> history);
    void setQuery(const HistoryQuery &query);
    const HistoryQuery &query() const { return m_query; }
    // The matching projects, in the query's order.
    const QList<ProjectPtr> &shown() const { return m_shown; }

private:
    struct Entry {
        ProjectPtr project;
        QString text;
    };
    bool matches(const Entry &entry, const QStringList &words) const;
    void refilter(bool narrowing);

    QList<Entry> m_entries;
    HistoryQuery m_query;
    QString m_foldedText;
    QList<qsizetype> m_matches; // into m_entries, ascending
    QList<ProjectPtr> m_shown;
};
