/*
 * Tests favourites and the bin over a store kept on disk across simulated relaunches. Each Launch
 * builds a new notification center and ModelManager over a new store in the fixture's folder, so
 * it sees only what earlier launches saved. HistoryBin marks favourites, moves projects to the bin
 * with a time from an injected clock, and restores, purges and sweeps them. waitForSaves must
 * report no error before each scope ends, so writes reach disk before the next Launch reads them.
 */
#include "eventloop.h"
#include "historybin.h"
#include "historystorefixture.h"


namespace {
// The shared state over its own store in the test's folder, as one launch of the app has it.
struct Launch {
    // The center is declared before the manager, so it is built first and destroyed last,
    // outliving the manager that holds its address.
    explicit Launch(std::shared_ptr<HistoryStore> store) : manager(std::move(store), &center) {}
    QList<ProjectPtr> history() { return manager.history(); }
    ProjectPtr find(const QString &id) { return HistoryBin::find(history(), id); }

    NotificationCenter center;
    ModelManager manager;
};

// A fixed clock makes deletedAt exactly comparable and makes the sweep's ages deterministic.
const QDateTime today = QDateTime(QDate(2026, 12, 14), QTime(10, 0), Qt::UTC);
} // namespace

TEST_F(HistoryStoreTest, FavouritesAndTheBinOutliveARelaunchAndKeepThePictures)
{
    auto kept = projectWithPicture(Qt::red);
    auto binned = projectWithPicture(Qt::blue);
    {
        Launch first(makeStore());
        first.manager.saveProject(kept);
        first.manager.saveProject(binned);
        HistoryBin bin(first.manager, [] { return today; });
        bin.setFavourite(kept, true);
        bin.moveToBin(binned);
        ASSERT_EQ(first.manager.waitForSaves(), std::nullopt);
    }
    const QStringList pictures = imageFiles();
    // Two projects leave four picture files, two per project, and binning removes none of them.
    EXPECT_EQ(pictures.size(), 4) << "the bin keeps its pictures";
    {
        Launch second(makeStore());
        ASSERT_EQ(second.history().size(), 2);
        EXPECT_TRUE(second.find(kept->id)->favourite);
        EXPECT_FALSE(second.find(kept->id)->deletedAt);
        EXPECT_EQ(second.find(binned->id)->deletedAt, today);
        EXPECT_FALSE(second.find(binned->id)->favourite);
        // Restored, it is an ordinary project again.
        HistoryBin(second.manager).restore(second.find(binned->id));
        ASSERT_EQ(second.manager.waitForSaves(), std::nullopt);
    }
    {
        Launch third(makeStore());
        const ProjectPtr restored = third.find(binned->id);
        ASSERT_TRUE(restored);
        EXPECT_FALSE(restored->deletedAt);
        EXPECT_TRUE(samePicture(*restored->currentModel()->imageOutput(), filledImage(64, 48, Qt::blue)));
        // Deleting for good works only from the bin, and takes the pictures with it.
        HistoryBin bin(third.manager);
        // Purging a project that is not in the bin leaves it in place.
        bin.purge(restored);
        ASSERT_EQ(third.manager.waitForSaves(), std::nullopt);
        EXPECT_EQ(third.history().size(), 2) << "not in the bin: kept";
        bin.moveToBin(restored);
        bin.purge(restored);
        ASSERT_EQ(third.manager.waitForSaves(), std::nullopt);
    }
    Launch fourth(makeStore());
    ASSERT_EQ(fourth.history().size(), 1);
    EXPECT_EQ(fourth.history().at(0)->id, kept->id);
    // Only the kept project's two files remain after the purge.
    EXPECT_EQ(imageFiles().size(), 2);
    EXPECT_TRUE(QFile::exists(imagePath(*kept->currentModel()->imageOutputName)));
}

TEST_F(HistoryStoreTest, TheSweepRemovesWhatWasInTheBinForMoreThanThirtyDays)
{
    // The cases straddle the limit: exactly 30 days stays, and a minute more is removed.
    const struct {
        const char *name;
        std::optional<QDateTime> deletedAt;
        bool stays;
    } cases[] = {
        {"not in the bin", std::nullopt, true},
        {"binned today", today, true},
        {"binned 30 days ago", today.addDays(-30), true},
        {"binned 30 days and a minute ago", today.addDays(-30).addSecs(-60), false},
        {"binned a year ago", today.addYears(-1), false},
    };
    QList<ProjectPtr> history;
    for (const auto &c : cases) {
        auto project = projectWithPicture(Qt::green);
        project->currentModel()->prompt = c.name;
        project->deletedAt = c.deletedAt;
        history.append(project);
        // Each project is saved through the fixture's store with the list as it has grown so far.
        ASSERT_EQ(store->saveHistory(project, history), std::nullopt);
    }
    {
        Launch launch(makeStore());
        // sweep returns how many projects it removed: the two binned for more than 30 days.
        EXPECT_EQ(HistoryBin(launch.manager, [] { return today; }).sweep(), 2);
        ASSERT_EQ(launch.manager.waitForSaves(), std::nullopt);
    }
    Launch relaunch(makeStore());
    QStringList left;
    for (const ProjectPtr &project : relaunch.history())
        left << project->currentModel()->prompt;
    QStringList staying;
    for (const auto &c : cases)
        if (c.stays)
            staying << c.name;
    // The projects that remain keep their order.
    EXPECT_EQ(left, staying);
    // Each remaining project still has its two picture files.
    EXPECT_EQ(imageFiles().size(), 2 * staying.size());
}
