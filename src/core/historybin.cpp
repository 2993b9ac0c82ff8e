/*
 * Keeps deleted projects in a bin by marking them with a deletion time rather than removing them.
 * moveToBin, restore and setFavourite each change one field and hand the project to the manager's
 * save. purge and sweep build a predicate and pass it to remove, which waits for queued saves,
 * filters the list through the manager's updateHistory and posts the your-arts update. The clock
 * is a constructor argument, so the sweep cutoff follows whatever time it supplies.
 */
#include "historybin.h"

#include "changekind.h"

HistoryBin::HistoryBin(ModelManager &manager, Clock clock)
    : m_manager(manager), m_clock(std::move(clock))
{
}

ProjectPtr HistoryBin::find(const QList<ProjectPtr> &history, const QString &id)
{
    // Ids compare without regard to case, so "ab12" finds "AB12"; the first match in list order
    // wins.
    for (const ProjectPtr &project : history)
        if (project->id.compare(id, Qt::CaseInsensitive) == 0)
            return project;
    return nullptr;
}

void HistoryBin::moveToBin(const ProjectPtr &project)
{
    // A project already in the bin keeps its first deletion time and is not saved again.
    if (project->deletedAt)
        return;
    project->deletedAt = m_clock();
    m_manager.saveProject(project);
}

void HistoryBin::restore(const ProjectPtr &project)
{
    if (!project->deletedAt)
        return;
    project->deletedAt.reset();
    m_manager.saveProject(project);
}

void HistoryBin::setFavourite(const ProjectPtr &project, bool favourite)
{
    if (project->favourite == favourite)
        return;
    project->favourite = favourite;
    m_manager.saveProject(project);
}

void HistoryBin::purge(const ProjectPtr &project)
{
    if (!project->deletedAt)
        return;
    // Matches by object address, not by id, so only this exact project object leaves the list.
    remove([&project](const Project &entry) { return &entry == project.get(); });
}

qsizetype HistoryBin::sweep()
{
    // Example: with the clock at day 40, anything deleted before day 10 expires; one deleted
    // exactly at the cutoff stays, since the test is strictly less than.
    const QDateTime oldest = m_clock().addDays(-keepDays);
    qsizetype expired = 0;
    for (const ProjectPtr &project : m_manager.history())
        if (project->deletedAt && *project->deletedAt < oldest)
            ++expired;
    // Counting first means nothing waits for saves or posts a notification when nothing has
    // expired.
    if (expired > 0)
        remove([&oldest](const Project &entry) {
            return entry.deletedAt && *entry.deletedAt < oldest;
        });
    return expired;
}

void HistoryBin::sweepWhenLoaded(ModelManager &manager)
{
    if (manager.isHistoryLoaded()) {
        HistoryBin(manager).sweep();
        return;
    }
    // The manager is also the connection's context, and the connection is single-shot, so the
    // sweep runs at most once after loading.
    QObject::connect(
        &manager, &ModelManager::historyLoaded, &manager, [&manager] { HistoryBin(manager).sweep(); },
        Qt::SingleShotConnection);
}

void HistoryBin::remove(const std::function<bool(const Project &)> &which)
{
    // A save still queued (a move into the bin just before) would put the project back into
    // the list after the removal: the saves end first.
    m_manager.waitForSaves();
    m_manager.updateHistory([&which](QList<ProjectPtr> &history) {
        history.removeIf([&which](const ProjectPtr &entry) { return which(*entry); });
    });
    // Posted only after updateHistory has returned, with an empty payload.
    m_manager.notifications().post(Notifications::yourArtsUpdate, {});
}
