#pragma once

#include "appoptions.h"
#include "historybin.h"
#include "historyfilter.h"

#include <QString>
#include <QTextStream>

// The history without a window, for scripts and for people with many pictures: lists the
// projects the your-arts page would find, and stars, bins, restores or deletes one for good
// through the same bin as the page. Projects too long in the bin go first, as at start.
class HeadlessHistory {
public:
    struct Request {
        enum Verb { list, favourite, moveToBin, restore, purge } verb = list;
        QString id;           // the project a verb other than list acts on
        HistoryQuery query;   // what list shows
        bool json = false;

        // The request the command line's history options make (at least one of them given).
        static Request from(const AppOptions::History &options);
    };
    // Exit statuses of run.
    enum Status { done = 0, failed = 1, refused = 2 };

    // imageDirectory: where the history's pictures are, for their paths.
    HeadlessHistory(ModelManager &manager, QString imageDirectory, QTextStream &out,
                    QTextStream &err, HistoryBin::Clock clock = {});

    Status run(const Request &request);

private:
    void list(const Request &request);
    QStringList picturePaths(const Project &project) const;
    QDateTime createdOf(const Project &project) const;

    ModelManager &m_manager;
    HistoryBin m_bin;
    QString m_imageDirectory;
    QTextStream &m_out;
    QTextStream &m_err;
};
