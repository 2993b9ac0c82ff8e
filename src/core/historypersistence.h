#pragma once

#include "project.h"

#include <QList>
#include <optional>

// Where the shared state keeps its history: the history store implements it.
class HistoryPersistence {
public:
    virtual ~HistoryPersistence() = default;
    virtual QList<ProjectPtr> loadHistory() = 0;
    // The first count projects, read before the whole history so that the first screen can show
    // them; the next loadHistory() lists these same objects. None where that is not possible.
    virtual QList<ProjectPtr> loadFirstProjects(qsizetype count)
    {
        Q_UNUSED(count)
        return {};
    }
    // Takes what a save of the project needs from it, on the thread that owns the project,
    // before the save is queued: the project may change again while the save runs.
    virtual void prepareSave(const ProjectPtr &project) { Q_UNUSED(project) }
    // Writes the changed project's pictures and the whole list. Called on the save worker.
    // Returns why the save did not reach the disk; nothing when it did.
    virtual std::optional<QString> saveHistory(const ProjectPtr &changed,
                                               const QList<ProjectPtr> &history) = 0;
};
