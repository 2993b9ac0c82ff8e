#pragma once

#include "project.h"

#include <QStringList>

// The ids of the projects, in their order.
inline QStringList ids(const QList<ProjectPtr> &projects)
{
    QStringList result;
    for (const ProjectPtr &project : projects)
        result << project->id;
    return result;
}
