// Requests that cannot reach the service (generations and upscales) wait in the journal while
// the path monitor (switched by the test) reports no path, and are sent as they were kept when
// it reports one; the user cancels one or leaves it waiting. Failures that waiting cannot mend
// are reported and not kept.
#include "networkopera.h"
#include "resultfixture.h"
#include "switchedpathmonitor.h"
#include "waitingrequests.h"

namespace {
const QString generationRoute = QStringLiteral("/txt2img");
const QString upscaleRoute = QStringLiteral("/enhance_image");

class WaitingFixture : public ResultFixture {
protected:
    void SetUp() override
    {
        ResultFixture::SetUp();
        journal = std::make_shared<Journal>(dataDir.path());
        waiting = &requests;
        network.start();
    }
    // The connection is lost: the monitor reports no path, and requests on route go where
    // nothing answers (a service that drops every connection), also once looked up again.
    void goOffline(const QString &route = generationRoute)
    {
        monitor->set(false);
        connected = false;
        moved->queueFault(route, {.dropConnection = true}, 1000);
        StableDiffusion &client = StableDiffusion::shared();
        if (route == generationRoute) {
            client.hostURL = moved->baseUrl();
            service->announceGenerationHost(moved->baseUrl());
        } else {
            client.enhanceHostURL = moved->baseUrl();
            service->announceEnhancementHost(moved->baseUrl());
        }
    }
    // The path back: the service is where it is looked up.
    void goOnline()
    {
        service->announceGenerationHost(service->baseUrl());
        service->announceEnhancementHost(service->baseUrl());
        connected = true;
        monitor->set(true);
    }
    int sent(const QString &route) const { return service->requestCount(route) + moved->requestCount(route); }
    static qint64 seedSentTo(const LocalService &to) { return to.lastParameters(generationRoute).value("seed").toInteger(); }
    // A generate screen showing its first picture.
    std::unique_ptr<Result> showingFirstPicture()
    {
        goOnline();
        auto result = makeResult(Result::Mode::Generate);
        result->appear();
        EXPECT_TRUE(showsPicture(*result));
        return result;
    }

    SwitchedPathMonitor *monitor = new SwitchedPathMonitor(false);
    NetworkOpera network{std::unique_ptr<PathMonitor>(monitor)};
    WaitingRequests requests{network, StableDiffusion::shared()};
};
} // namespace

// A first generation, or the upscale of its picture, waits and comes when a path does (the
// path first says where the service is now).
TEST_F(WaitingFixture, ARequestWaitsOfflineAndIsSentAsKeptWhenAPathComes)
{
    enum class Asked { generation, upscale };
    for (const Asked asked : {Asked::generation, Asked::upscale}) {
        SCOPED_TRACE(int(asked));
        startServices();
        const ProjectPtr project = openProject();
        const bool upscale = asked == Asked::upscale;
        const QString route = upscale ? upscaleRoute : generationRoute;
        std::unique_ptr<Result> result;
        if (upscale) {
            result = showingFirstPicture();
            goOffline(route);
            result->upscale();
        } else {
            goOffline(route);
            result = makeResult(Result::Mode::Generate);
            result->appear();
        }
        ASSERT_TRUE(waitUntil([&] { return result->waiting(); }, 10000));
        EXPECT_EQ(result->state(), Result::State::Generating);
        EXPECT_EQ(result->alerts()->rowCount(), 0) << "no failure card";
        EXPECT_TRUE(result->cancelVisible());
        EXPECT_EQ(requests.count(), 1);
        EXPECT_EQ(journal->count(), upscale ? 2 : 1); // an upscale beside its generation's entry
        const qint64 seed = seedSentTo(*service);
        const int sentBefore = moved->requestCount(route);

        // A path that cannot reach the service either: the request is sent once and waits again.
        monitor->set(true);
        ASSERT_TRUE(waitUntil([&] { return moved->requestCount(route) > sentBefore; }));
        ASSERT_TRUE(waitUntil([&] { return result->waiting(); }, 10000));

        goOnline();
        ASSERT_TRUE(waitUntil([&] { return result->state() == Result::State::Showing &&
                                            result->picture().size() == (upscale ? QSize(2048, 2048) : QSize(512, 512)); },
                              15000));
        EXPECT_FALSE(result->waiting());
        EXPECT_EQ(requests.count(), 0);
        EXPECT_EQ(seedSentTo(*service), upscale ? seed : seedSentTo(*moved));
        EXPECT_EQ(project->re_generate.size(), 1);
        EXPECT_EQ(project->currentModel()->laterSteps,
                  upscale ? QStringList{"upscaled x4 to 2048x2048"} : QStringList());
        result->doneHistory();
        ASSERT_TRUE(choose(*result, QStringLiteral("Save")));
        EXPECT_FALSE(manager.waitForSaves());
        EXPECT_TRUE(waitUntil([&] { return journal->count() == 0; }));
        result.reset();
        manager._openProject.reset();
    }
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

// Cancel ends the waiting request's entry: the first generation closes the screen, "again", a
// regeneration in place and an upscale go back to the picture shown before.
TEST_F(WaitingFixture, CancelEndsTheWaitingRequest)
{
    enum class Step { first, again, inPlace, upscale };
    for (const Step step : {Step::first, Step::again, Step::inPlace, Step::upscale}) {
        SCOPED_TRACE(int(step));
        startServices();
        const int keptBefore = journal->count(); // entries of earlier rounds' screens
        const ProjectPtr project = openProject();
        const QString route = step == Step::upscale ? upscaleRoute : generationRoute;
        std::unique_ptr<Result> result;
        if (step == Step::first) {
            goOffline(route);
            result = makeResult(Result::Mode::Generate);
        } else {
            result = showingFirstPicture();
            goOffline(route);
        }
        const QImage before = result->picture();
        if (step == Step::first)
            result->appear();
        else if (step == Step::upscale)
            result->upscale();
        else
            result->regenerate(step == Step::again, false);
        ASSERT_TRUE(waitUntil([&] { return result->waiting(); }, 10000));

        result->cancel();
        EXPECT_FALSE(result->waiting());
        EXPECT_EQ(requests.count(), 0);
        // The first picture's entry stays until a save; the waiting one is gone.
        EXPECT_EQ(journal->count() - keptBefore, step == Step::again || step == Step::upscale ? 1 : 0);
        EXPECT_EQ(closes->size(), step == Step::first ? 1 : 0);
        if (step != Step::first) {
            EXPECT_EQ(project->re_generate.size(), 1);
            EXPECT_TRUE(waitUntil([&] { return result->state() == Result::State::Showing; }));
            EXPECT_EQ(result->picture(), before);
            EXPECT_EQ(project->currentModel()->laterSteps, QStringList());
        }
        // The path that comes back sends nothing.
        const int sentBefore = sent(route);
        goOnline();
        QTest::qWait(50);
        EXPECT_EQ(sent(route), sentBefore);
        result.reset();
        manager._openProject.reset();
    }
}

// Left waiting, the request waits on, and again after a path that cannot reach the service;
// once it comes, the project is saved into the history once, with the picture that came.
TEST_F(WaitingFixture, ARequestLeftWaitingIsSavedWhenItComes)
{
    enum class Asked { again, upscale };
    for (const Asked asked : {Asked::again, Asked::upscale}) {
        SCOPED_TRACE(int(asked));
        startServices();
        const ProjectPtr project = openProject();
        const QString route = asked == Asked::upscale ? upscaleRoute : generationRoute;
        auto result = showingFirstPicture();
        goOffline(route);
        if (asked == Asked::upscale)
            result->upscale();
        else
            result->again();
        ASSERT_TRUE(waitUntil([&] { return result->waiting(); }, 10000));

        result->keepWaiting();
        ASSERT_EQ(closes->size(), 1);
        result.reset();
        EXPECT_EQ(requests.count(), 1);
        EXPECT_EQ(journal->count(), 2);

        const int sentBefore = sent(route);
        monitor->set(true);
        ASSERT_TRUE(waitUntil([&] { return sent(route) > sentBefore && requests.count() == 1; }, 10000));
        EXPECT_EQ(journal->count(), 2);

        goOnline();
        ASSERT_TRUE(waitUntil([&] { return requests.count() == 0 && journal->count() == 0; }, 15000));
        EXPECT_FALSE(manager.waitForSaves());
        QList<ProjectPtr> saved = manager.history();
        saved.removeIf([&](const ProjectPtr &p) { return p->id != project->id; });
        ASSERT_EQ(saved.size(), 1);
        const QList<ModelPtr> &generations = saved.front()->re_generate;
        ASSERT_EQ(generations.size(), asked == Asked::again ? 2 : 1);
        if (asked == Asked::upscale) {
            EXPECT_EQ(generations.front()->storedImageOutput().size(), QSize(2048, 2048));
            EXPECT_EQ(generations.front()->laterSteps, QStringList{"upscaled x4 to 2048x2048"});
        }
        manager._openProject.reset();
    }
}
