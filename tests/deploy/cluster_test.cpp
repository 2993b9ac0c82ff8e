// Three services behind HAProxy (scripts/run-cluster.sh, deploy/haproxy.cfg) under sixteen
// clients: every picture answered and spread over the services; a service killed mid-load
// loses only what it held; a draining one finishes its work and takes no more; the app
// generates through the front.
#include "clusterrun.h"
#include "dreamloomrun.h"
#include "freeport.h"

#include <QImageReader>
#include <atomic>
#include <future>
#include <regex>
#include <thread>

namespace {
constexpr int Clients = 16;
constexpr int Side = 256; // small pictures: the test is about the balancing, not the drawing

// One figure of a service's /metrics (a line "name value"), or -1 when it does not answer.
long long figure(const std::string &base, const std::string &name)
{
    httplib::Client client(base);
    client.set_read_timeout(5, 0);
    const auto metrics = client.Get("/metrics");
    if (!metrics || metrics->status != 200)
        return -1;
    const std::regex line("(^|\n)" + std::regex_replace(name, std::regex(R"([{}"/.])"), R"(\$&)") + R"( (\d+))");
    std::smatch match;
    return std::regex_search(metrics->body, match, line) ? std::stoll(match[2]) : 0;
}

const std::string Answered = "dreamloom_requests_total{route=\"/txt2img\",status=\"200\"}";

std::string listed(const std::vector<int> &statuses)
{
    std::string text;
    for (int status : statuses)
        text += std::to_string(status) + ' ';
    return text;
}

bool processGone(qint64 pid)
{
    return ::kill(pid_t(pid), 0) != 0;
}
} // namespace

class ClusterTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string why;
        ASSERT_TRUE(cluster.start(3, 1, freePort(), &why)) << why;
    }

    void TearDown() override
    {
        EXPECT_EQ(cluster.stop(), 0) << cluster.log().toStdString();
        for (const ClusterRun::Service &service : cluster.services)
            EXPECT_TRUE(processGone(service.pid)) << "service " << service.base << " still runs";
    }

    // Sends count pictures through the front from Clients clients at once; the status of each
    // (0: no answer). done counts the answers as they come.
    std::vector<int> sendPictures(int count, std::atomic<int> &done) const
    {
        std::vector<int> statuses(size_t(count), 0);
        std::atomic<int> next = 0;
        std::vector<std::thread> clients;
        for (int c = 0; c < Clients; ++c)
            clients.emplace_back([&] {
                httplib::Client client(cluster.front);
                client.set_read_timeout(120, 0);
                for (int i = next++; i < count; i = next++) {
                    const auto answer = cluster.textToImage(client, Side, i);
                    statuses[size_t(i)] = answer ? answer->status : 0;
                    ++done;
                }
            });
        for (std::thread &client : clients)
            client.join();
        return statuses;
    }

    void waitFor(const std::atomic<int> &done, int count) const
    {
        for (int i = 0; i < 1200 && done < count; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_GE(done, count) << "the cluster answered too slowly";
    }

    ClusterRun cluster{QStringLiteral(DREAMLOOM_RUN_CLUSTER), QStringLiteral(DREAMLOOM_SERVICE_EXECUTABLE)};
};

TEST_F(ClusterTest, EveryPictureIsAnsweredAndEveryServiceTakesAShare)
{
    std::atomic<int> done = 0;
    const std::vector<int> statuses = sendPictures(120, done);
    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 120) << listed(statuses);
    for (const ClusterRun::Service &service : cluster.services)
        EXPECT_GT(figure(service.base, Answered), 0) << service.base << " took no picture";

    // The configuration endpoints announce the front, and the operators' routes stay inside.
    httplib::Client front(cluster.front);
    for (const char *path : {"/endpoint/dreamloom/", "/endpoint/enhance/"}) {
        const auto announced = front.Get(path);
        ASSERT_TRUE(announced);
        EXPECT_EQ(announced->body, cluster.front) << path;
    }
    for (const char *path : {"/healthz", "/metrics", "/_test/count"})
        EXPECT_EQ(front.Get(path)->status, 404) << path;
    EXPECT_EQ(front.Post("/_admin/drain", "", "text/plain")->status, 404);
}

TEST_F(ClusterTest, KilledServiceLosesOnlyTheRequestItHeld)
{
    std::atomic<int> done = 0;
    auto load = std::async(std::launch::async, [&] { return sendPictures(60, done); });
    waitFor(done, 12);
    ::kill(pid_t(cluster.services[1].pid), SIGKILL);
    const std::vector<int> statuses = load.get();

    // With one slot, the killed service held at most one request; every other one is answered.
    EXPECT_GE(std::count(statuses.begin(), statuses.end(), 200), 59) << listed(statuses) << cluster.log().toStdString();
    for (const std::string &base : {cluster.services[0].base, cluster.services[2].base})
        EXPECT_GT(figure(base, Answered), 0);
}

TEST_F(ClusterTest, DrainingServiceFinishesItsWorkAndTakesNoMore)
{
    std::atomic<int> done = 0;
    auto load = std::async(std::launch::async, [&] { return sendPictures(60, done); });
    waitFor(done, 12);
    const ClusterRun::Service &drained = cluster.services[0];
    httplib::Client direct(drained.base);
    const auto asked = direct.Post("/_admin/drain", "", "text/plain");
    ASSERT_TRUE(asked);
    ASSERT_EQ(asked->status, 202);
    // What it may still answer: what it had answered and what it held when it began draining.
    // A service that held little may end before it is asked (-1): it answers nothing more then.
    const long long answered = figure(drained.base, Answered), held = figure(drained.base, "dreamloom_queue_depth");
    const long long allowed = answered < 0 || held < 0 ? 0 : answered + held;
    long long last = 0;
    for (int i = 0; i < 600 && !processGone(drained.pid); ++i) {
        last = std::max(last, figure(drained.base, Answered));
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::vector<int> statuses = load.get();

    EXPECT_EQ(std::count(statuses.begin(), statuses.end(), 200), 60) << listed(statuses) << cluster.log().toStdString();
    EXPECT_TRUE(processGone(drained.pid)) << "the drained service did not end";
    EXPECT_LE(last, allowed);
    EXPECT_FALSE(cluster.log().contains("cut off")) << cluster.log().toStdString();
}

TEST_F(ClusterTest, AppGeneratesThroughTheFront)
{
    QTemporaryDir home;
    const QString out = home.filePath(QStringLiteral("front.jpg"));
    const Outcome run = runDreamloom(home, {"--deployment", cluster.settingsPath, "--generate", "a lighthouse at dusk",
                                            "--out", out});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(QImageReader(out).format(), "jpeg");
    long long answered = 0;
    for (const ClusterRun::Service &service : cluster.services)
        answered += figure(service.base, Answered);
    EXPECT_EQ(answered, 1);
}
