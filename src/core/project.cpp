/*
 * Tracks a current position, index, and the one shown before it, preindex, into a list of
 * generations.
 */
#include "project.h"

#include "identifiers.h"

#include <utility>

Project::Project() : id(Identifiers::newId()), created(QDateTime::currentDateTimeUtc()) {}

bool Project::repairIndex()
{
    // Example: index 5 with three generations steps down to 2, leaving preindex 3; an empty list
    // drives index to -1 and returns false.
    while (!(index >= 0 && index < re_generate.size())) {
        preindex = index;
        index -= 1;
        if (index < 0)
            return false;
    }
    return true;
}

ModelPtr Project::currentModel()
{
    if (re_generate.isEmpty())
        qFatal("Project::currentModel: the project has no generation");
    if (!repairIndex())
        return re_generate.first();
    return re_generate.at(index);
}

void Project::setCurrentModel(ModelPtr model)
{
    if (repairIndex())
        re_generate[index] = std::move(model);
}

void Project::discardCurrent()
{
    if (index < 0 || index >= re_generate.size())
        qFatal("Project::discardCurrent: no generation at the current position");
    re_generate.removeAt(index);
    // Swapping makes the previous position current again: index 3, preindex 1 becomes index 1,
    // preindex 3.
    std::swap(index, preindex);
}

void Project::deleteCurrent()
{
    if (re_generate.size() < 2 || !repairIndex())
        return;
    re_generate.removeAt(index);
    if (index >= re_generate.size()) {
        preindex = index;
        index -= 1;
    }
}
