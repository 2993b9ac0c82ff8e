/*
 * Checks the manager that holds the shared project history. It covers the starting values and how
 * saveProject places a saved project in the history, writes it through a HistoryPersistence and
 * announces it on a NotificationCenter. It also covers how postChange turns a change code into a
 * notification name, and whether the history stays whole while saves run alongside deletions.
 * Announcements are awaited with waitUntil, and waitForSaves is called before checks that need
 * every pending save finished.
 */
#include "eventloop.h"
#include "modelmanager.h"
#include "projectids.h"

#include <atomic>
#include <gtest/gtest.h>
#include <mutex>

namespace {
// Records what the shared state asks the store to write.
class RecordingPersistence : public HistoryPersistence {
public:
    // Hands back the given projects as the stored history, so each case can start the manager from
    // a chosen list.
    explicit RecordingPersistence(QList<ProjectPtr> initial = {}) : m_initial(std::move(initial)) {}
    QList<ProjectPtr> loadHistory() override { return m_initial; }
    std::optional<QString> saveHistory(const ProjectPtr &changed,
                                       const QList<ProjectPtr> &history) override
    {
        // The lock guards the recorded fields because saves may arrive from the manager's save
        // worker while the test thread reads them; the final stress check takes the same lock.
        std::lock_guard lock(mutex);
        // A write without a changed project still counts and replaces lastWritten, but records no
        // id.
        if (changed)
            savedIds << changed->id;
        lastWritten = history;
        ++writes;
        return std::nullopt;
    }
    std::mutex mutex;
    QStringList savedIds;
    QList<ProjectPtr> lastWritten;
    int writes = 0;

private:
    QList<ProjectPtr> m_initial;
};

ProjectPtr projectWithId(const QString &id)
{
    auto project = Project::create();
    project->id = id;
    project->re_generate.append(Model::create());
    return project;
}

// Filled in by the yourArtsUpdate observer; received lets waitUntil tell when the announcement has
// arrived.
struct Announcement {
    bool received = false;
    NotificationObject object;
};
} // namespace

TEST(ModelManagerTest, FreshStateHasDefaults)
{
    ModelManager manager;
    EXPECT_FALSE(manager._openProject);
    EXPECT_FALSE(manager._editModel);
    ASSERT_TRUE(manager._model);
    EXPECT_EQ(manager.brushValue.size, 0.5);
    EXPECT_EQ(manager.brushValue.hardness, 1.0);
    EXPECT_EQ(manager.brushValue.opacity, 0.5);
    EXPECT_TRUE(manager.history().isEmpty());
    EXPECT_TRUE(manager.discover.imageDatas.isEmpty());
}

TEST(ModelManagerTest, SaveProjectReplacesOrInsertsAndAnnouncesPosition)
{
    const struct {
        QStringList before;
        QString saved;
        QStringList after;
        // The announced value is the position expected in the notification: the index of an
        // already saved project, 0 for a new one put first, and the first index when the id
        // appears twice.
        qint64 announced;
    } cases[] = {
        {{"A", "B", "C"}, "C", {"A", "B", "C"}, 2}, // already saved: keeps its place
        {{"A", "B"}, "N", {"N", "A", "B"}, 0},       // new: goes to the front
        {{"A", "C", "A"}, "A", {"A", "C", "A"}, 0},   // twice: both replaced, first announced
        {{}, "N", {"N"}, 0},
    };
    for (const auto &c : cases) {
        QList<ProjectPtr> initial;
        for (const QString &id : c.before)
            initial << projectWithId(id);
        auto persistence = std::make_shared<RecordingPersistence>(initial);
        NotificationCenter center;
        ModelManager manager(persistence, &center);
        Announcement announcement;
        QObject observer;
        center.addObserver(Notifications::yourArtsUpdate, &observer, [&](const Notification &n) {
            announcement = {true, n.object};
        });

        const ProjectPtr saved = projectWithId(c.saved);
        manager.saveProject(saved);
        ASSERT_TRUE(waitUntil([&] { return announcement.received; })) << c.saved.toStdString();
        EXPECT_EQ(ids(manager.history()), c.after);
        // Every history entry with the saved id must be the saved pointer itself, including both
        // entries in the duplicate case.
        for (const auto &p : manager.history()) {
            if (p->id == c.saved) {
                EXPECT_EQ(p, saved); // the same object, not a copy
            }
        }
        EXPECT_EQ(std::get<qint64>(announcement.object), c.announced);
        // Exactly one id is recorded per saveProject, and the last written list must match what
        // the manager holds.
        EXPECT_EQ(persistence->savedIds, QStringList{c.saved});
        EXPECT_EQ(ids(persistence->lastWritten), c.after);
    }
}

TEST(ModelManagerTest, AnnouncesWithoutPositionWhenProjectWasRemovedMeanwhile)
{
    NotificationCenter center;
    ModelManager manager({}, &center);
    Announcement announcement;
    QObject observer;
    center.addObserver(Notifications::yourArtsUpdate, &observer,
                       [&](const Notification &n) { announcement = {true, n.object}; });
    const auto project = projectWithId("GONE");
    manager.saveProject(project);
    // The save is finished before the history is cleared, so the announcement is expected to find
    // the project gone and carry no position.
    manager.waitForSaves();
    manager.updateHistory([](QList<ProjectPtr> &history) { history.clear(); });
    ASSERT_TRUE(waitUntil([&] { return announcement.received; }));
    EXPECT_TRUE(std::holds_alternative<std::monostate>(announcement.object));
}

TEST(ModelManagerTest, PostChangeUsesTheCodeTable)
{
    NotificationCenter center;
    ModelManager manager({}, &center);
    QObject observer;
    QList<NotificationObject> regenRemoved;
    center.addObserver("result.regen.remove", &observer,
                       [&](const Notification &n) { regenRemoved << n.object; });
    // A ChangeKind value and the bare code 11 are both expected to reach the result.regen.remove
    // observers, each carrying its own position.
    manager.postChange(ChangeKind::regenRemove, qint64(2));
    manager.postChange(11, qint64(5));
    ASSERT_EQ(regenRemoved.size(), 2);
    EXPECT_EQ(std::get<qint64>(regenRemoved[0]), 2);
    EXPECT_EQ(std::get<qint64>(regenRemoved[1]), 5);
}

// The save worker replaces projects while the main thread deletes others: no update may be
// lost and every reader sees a whole list.
TEST(ModelManagerStressTest, SavesOnWorkerWhileMainThreadDeletes)
{
    auto persistence = std::make_shared<RecordingPersistence>();
    NotificationCenter center;
    ModelManager manager(persistence, &center);
    constexpr int rounds = 200;
    QList<ProjectPtr> keep;
    for (int i = 0; i < rounds; ++i) {
        auto doomed = projectWithId(QStringLiteral("DOOMED-%1").arg(i));
        auto kept = projectWithId(QStringLiteral("KEEP-%1").arg(i));
        keep << kept;
        manager.saveProject(doomed);
        manager.saveProject(kept);
        // The removal may run before the worker has saved this round's projects, and a late save
        // can put a doomed project back. So each round only checks that every entry read is whole,
        // not what the list contains.
        manager.updateHistory([](QList<ProjectPtr> &history) {
            history.removeIf([](const ProjectPtr &p) { return p->id.startsWith("DOOMED"); });
        });
        for (const auto &p : manager.history())
            ASSERT_TRUE(p && !p->id.isEmpty());
    }
    manager.waitForSaves();
    // Once all saves are done, one last removal clears any doomed project a late save restored,
    // leaving exactly the 200 kept ones.
    manager.updateHistory([](QList<ProjectPtr> &history) {
        history.removeIf([](const ProjectPtr &p) { return p->id.startsWith("DOOMED"); });
    });
    manager.waitForSaves();
    const QStringList finalIds = ids(manager.history());
    EXPECT_EQ(finalIds.size(), rounds);
    for (const auto &p : keep)
        EXPECT_TRUE(finalIds.contains(p->id));
    // The persisted list must end equal to the manager's final list; reading it under the
    // recorder's lock matches how saveHistory writes it.
    std::lock_guard lock(persistence->mutex);
    EXPECT_EQ(ids(persistence->lastWritten), finalIds);
}
