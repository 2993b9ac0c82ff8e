#pragma once

#include "modelmanager.h"

#include <QDateTime>
#include <functional>

// The bin of the history: a deleted project keeps its record and pictures, marked with the
// time it was deleted, until it is restored, deleted for good, or has been there for 30 days.
// Every change goes through the shared state's one writer of the history and is announced
// with "home.yourarts.update".
class HistoryBin {
public:
    using Clock = std::function<QDateTime()>;
    static constexpr int keepDays = 30;

    explicit HistoryBin(ModelManager &manager,
                        Clock clock = [] { return QDateTime::currentDateTimeUtc(); });

    // The project of the history with this id; none when there is none.
    static ProjectPtr find(const QList<ProjectPtr> &history, const QString &id);

    void moveToBin(const ProjectPtr &project);
    void restore(const ProjectPtr &project);
    void setFavourite(const ProjectPtr &project, bool favourite);
    // Removes a project of the bin with its pictures; one that is not in the bin stays.
    void purge(const ProjectPtr &project);
    // Removes every project that has been in the bin for longer than keepDays; how many went.
    qsizetype sweep();
    // Sweeps once the history has loaded (at once when it has).
    static void sweepWhenLoaded(ModelManager &manager);

private:
    void remove(const std::function<bool(const Project &)> &which);

    ModelManager &m_manager;
    Clock m_clock;
};
