#pragma once

#include "journal.h"
#include "project.h"
#include "theme.h"

#include <optional>
#include <utility>
#include <vector>

// Work the journal kept for one project, to be shown again after the app ended without saving
// it: the project as its newest request had it, each picture that came back in its place, and
// the entries, for the screen that takes the work over.
struct RestoredWork {
    ProjectPtr project;
    std::vector<std::pair<ModelPtr, Journal::ClaimPtr>> entries;
    QList<ModelPtr> waiting; // generations whose request had not come back
    QList<ModelPtr> laterSteps; // generations whose upscale or edit had not come back (they show the picture sent)

    // The claimed entries grouped by project, the project with the newest work first. Entries of
    // generations that are no longer in their project end.
    static std::vector<RestoredWork> gather(Journal &journal, std::vector<Journal::ClaimPtr> claimed,
                                            const QString &imageDirectory,
                                            const QList<Constants::ThemePtr> &themes);
    // Hands the work to the result screen that opens on its project (main thread only).
    static void hand(RestoredWork work);
    // The work handed for this project, once.
    static std::optional<RestoredWork> take(const QString &projectId);
};
