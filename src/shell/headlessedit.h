#pragma once

#include <QString>
#include <QTextStream>

class ModelManager;

// The edit job without a window: the picture goes through the edit screen's controller (object
// removal with a mask, fix face, "Done") and then the result screen's upscale, in that order,
// and is written out as "Done" leaves it in its generation.
class HeadlessEdit {
public:
    struct Request {
        QString picture;
        QString mask; // black where the object is, on white; empty for none
        bool fixFace = false;
        bool upscale = false;
        QString outFile;
    };

    // Exit statuses of run.
    enum Status { written = 0, failed = 1 };

    HeadlessEdit(ModelManager &manager, QTextStream &out, QTextStream &err);

    // Runs the job to its end in local event loops. Prints where the picture went, or the
    // message the screen would show; writes nothing on failure.
    Status run(const Request &request);

private:
    ModelManager &m_manager;
    QTextStream &m_out;
    QTextStream &m_err;
};
