#pragma once

#include <QTextStream>

class ModelManager;

// Sends every request kept in the journal again (those answered already are not sent) and saves
// each picture into its project in the history, one at a time; requests another process is
// working on are left to it.
class HeadlessResume {
public:
    // Exit statuses of run.
    enum Status { allBack = 0, someFailed = 1, cancelled = 130 };

    HeadlessResume(ModelManager &manager, QTextStream &out, QTextStream &err);

    // Prints "Saved into the history: PATH" for each picture saved, and on err why a request
    // stays kept and each entry moved aside as unreadable.
    Status run();

private:
    ModelManager &m_manager;
    QTextStream &m_out;
    QTextStream &m_err;
};
