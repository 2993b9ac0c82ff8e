#pragma once

#include "project.h"

#include <QList>

// Where the shared state keeps its history: the history store implements it.
class HistoryPersistence {
public:
    virtual ~HistoryPersistence() = default;
    virtual QList<ProjectPtr> loadHistory() = 0;
    // Writes the changed project's pictures and the whole list. Called on the save worker.
    virtual void saveHistory(const ProjectPtr &changed, const QList<ProjectPtr> &history) = 0;
};
