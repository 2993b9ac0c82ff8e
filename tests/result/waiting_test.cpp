// Requests that cannot reach the service wait in the journal while the path monitor (switched by
// the test) reports no path, and are sent as they were kept when it reports one; the user
// cancels one or leaves it waiting. Failures that waiting cannot mend are reported and not kept.
#include "networkopera.h"
#include "resultfixture.h"
#include "switchedpathmonitor.h"
#include "waitingrequests.h"

namespace {
class WaitingFixture : public ResultFixture {
protected:
    void SetUp() override
    {
        ResultFixture::SetUp();
        journal = std::make_shared<Journal>(dataDir.path());
        waiting = &requests;
        network.start();
    }
    // The connection is lost: the monitor reports no path and the service's answers drop.
    void goOffline(int requests = 1)
    {
        monitor->set(false);
        connected = false;
        // A dropped connection that was reused is tried once more by the HTTP client: drop both.
        service->queueFault(QStringLiteral("/txt2img"), {.dropConnection = true}, 2 * requests);
    }
    void goOnline()
    {
        connected = true;
        monitor->set(true);
    }
    qint64 sentSeed() const { return service->lastParameters(QStringLiteral("/txt2img")).value("seed").toInteger(); }

    SwitchedPathMonitor *monitor = new SwitchedPathMonitor(false);
    NetworkOpera network{std::unique_ptr<PathMonitor>(monitor)};
    WaitingRequests requests{network, StableDiffusion::shared()};
};
} // namespace

TEST_F(WaitingFixture, ARequestWaitsOfflineAndIsSentAsKeptWhenAPathComes)
{
    const ProjectPtr project = openProject();
    goOffline();
    auto result = makeResult(Result::Mode::Generate);
    result->appear();
    ASSERT_TRUE(waitUntil([&] { return result->waiting(); }, 10000));
    EXPECT_EQ(result->state(), Result::State::Generating);
    EXPECT_EQ(result->alerts()->rowCount(), 0) << "no failure card";
    EXPECT_TRUE(result->cancelVisible());
    EXPECT_EQ(requests.count(), 1);
    EXPECT_EQ(journal->count(), 1);
    const qint64 seed = sentSeed();
    const int sent = service->requestCount(QStringLiteral("/txt2img"));

    // A path that cannot reach the service either: the request is sent once and waits again.
    goOffline();
    monitor->set(true);
    ASSERT_TRUE(waitUntil([&] { return service->requestCount(QStringLiteral("/txt2img")) > sent; }));
    ASSERT_TRUE(waitUntil([&] { return result->waiting(); }, 10000));

    goOnline();
    ASSERT_TRUE(showsPicture(*result));
    EXPECT_FALSE(result->waiting());
    EXPECT_EQ(requests.count(), 0);
    EXPECT_EQ(sentSeed(), seed);
    EXPECT_EQ(project->re_generate.size(), 1);
    result->doneHistory();
    ASSERT_TRUE(choose(*result, QStringLiteral("Save")));
    EXPECT_FALSE(manager.waitForSaves());
    EXPECT_TRUE(waitUntil([&] { return journal->count() == 0; }));
}

TEST_F(WaitingFixture, FailuresThatWaitingCannotMendAreReportedAndNotKept)
{
    const struct {
        const char *name;
        Fault fault;
        QString message;
    } rows[] = {
        {"refused token", {.status = 401}, "Unknown Error"},
        {"withheld picture", {.status = 403}, "The result image contains NSFW content. Please try again or edit your prompt."},
        {"bad input", {.status = 400}, "Unknown Error"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        startServices();
        goOnline();
        openProject();
        service->queueFault(QStringLiteral("/txt2img"), row.fault);
        auto result = makeResult(Result::Mode::Generate);
        result->appear();
        ResultAlert *card = alertOn(*result);
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->message(), row.message);
        EXPECT_FALSE(result->waiting());
        EXPECT_EQ(requests.count(), 0);
        EXPECT_EQ(journal->count(), 0);
    }
}

// Cancel ends the waiting request's entry: the first generation closes the screen, "again" and
// a regeneration in place go back to the picture shown before.
TEST_F(WaitingFixture, CancelEndsTheWaitingRequest)
{
    enum class Step { first, again, inPlace };
    for (const Step step : {Step::first, Step::again, Step::inPlace}) {
        SCOPED_TRACE(int(step));
        startServices();
        const int keptBefore = journal->count(); // entries of earlier rounds' screens
        const ProjectPtr project = openProject();
        auto result = makeResult(Result::Mode::Generate);
        if (step == Step::first) {
            goOffline();
        } else {
            goOnline();
            result->appear();
            ASSERT_TRUE(showsPicture(*result));
            goOffline();
        }
        const QImage before = result->picture();
        if (step == Step::first)
            result->appear();
        else
            result->regenerate(step == Step::again, false);
        ASSERT_TRUE(waitUntil([&] { return result->waiting(); }, 10000));

        result->cancel();
        EXPECT_FALSE(result->waiting());
        EXPECT_EQ(requests.count(), 0);
        // The first picture's entry stays until a save; the waiting one is gone.
        EXPECT_EQ(journal->count() - keptBefore, step == Step::again ? 1 : 0);
        EXPECT_EQ(closes->size(), step == Step::first ? 1 : 0);
        if (step != Step::first) {
            EXPECT_EQ(project->re_generate.size(), 1);
            EXPECT_TRUE(waitUntil([&] { return result->state() == Result::State::Showing; }));
            EXPECT_EQ(result->picture(), before);
        }
        // The path that comes back sends nothing.
        const int sent = service->requestCount(QStringLiteral("/txt2img"));
        goOnline();
        QTest::qWait(50);
        EXPECT_EQ(service->requestCount(QStringLiteral("/txt2img")), sent);
        result.reset();
        manager._openProject.reset();
    }
}

// Left waiting, the request waits on; once it comes, the project is saved into the history.
TEST_F(WaitingFixture, ARequestLeftWaitingIsSavedWhenItComes)
{
    goOnline();
    const ProjectPtr project = openProject();
    auto result = makeResult(Result::Mode::Generate);
    result->appear();
    ASSERT_TRUE(showsPicture(*result));
    goOffline();
    result->again();
    ASSERT_TRUE(waitUntil([&] { return result->waiting(); }, 10000));

    result->keepWaiting();
    ASSERT_EQ(closes->size(), 1);
    result.reset();
    EXPECT_EQ(requests.count(), 1);
    EXPECT_EQ(journal->count(), 2);

    goOnline();
    ASSERT_TRUE(waitUntil([&] { return requests.count() == 0 && journal->count() == 0; }, 10000));
    EXPECT_FALSE(manager.waitForSaves());
    const QList<ProjectPtr> history = manager.history();
    const auto saved = std::find_if(history.begin(), history.end(), [&](const ProjectPtr &p) { return p->id == project->id; });
    ASSERT_NE(saved, history.end());
    EXPECT_EQ((*saved)->re_generate.size(), 2);
}
