#pragma once

#include "appoptions.h"
#include "project.h"

#include <QString>
#include <QTextStream>

class ModelManager;
class Navigator;

// The main job without a window: the home screen's prompt view and Generate (or the advanced
// screen's settings and its Generate), then the result screen in generate mode (compose, sign, request, outcome handling, and "Save" into the
// history), all through the screens' own controllers.
class HeadlessGenerate {
public:
    struct Request {
        QString prompt;
        QString outFile; // empty: "dreamloom-<project id>.jpeg" here, unless only saving
        bool save = false;
        // Set through the advanced screen, which then generates instead of the home screen.
        AppOptions::Advanced advanced;
    };

    // Exit statuses of run.
    enum Status { written = 0, failed = 1, refused = 2, cancelled = 130 };

    HeadlessGenerate(ModelManager &manager, Navigator &navigator, QTextStream &out, QTextStream &err);

    // Runs the job to its end in a local event loop. Prints where the picture went, or the
    // message the screen would show. While the service reports progress, each change is a line
    // "progress NN% - <status>" on err. SIGINT or SIGTERM cancels the request as the screen's
    // cancel does: "Cancelled.", nothing written.
    Status run(const Request &request);

private:
    Status report(const Request &request, const ProjectPtr &project,
                  const std::optional<QString> &saveFailure);

    ModelManager &m_manager;
    Navigator &m_navigator;
    QTextStream &m_out;
    QTextStream &m_err;
};
