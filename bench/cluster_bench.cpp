// Serving many users: CPU-bound 1024 x 1024 pictures through HAProxy (scripts/run-cluster.sh)
// with one slot per service. Two services against one, both behind HAProxy, a batch of
// pictures at once: the time per batch of two should be at most 1/1.6 of one's. And one
// picture at a time through HAProxy against the same picture asked of the service directly:
// at most 5% more.
#include "benchratios.h"
#include "clusterrun.h"
#include "freeport.h"

#include <benchmark/benchmark.h>
#include <thread>

namespace {
constexpr int Side = 1024;
constexpr int Batch = 4; // pictures asked for at once per iteration

std::unique_ptr<ClusterRun> startCluster(benchmark::State &state, int instances)
{
    auto cluster = std::make_unique<ClusterRun>(QStringLiteral(DREAMLOOM_RUN_CLUSTER),
                                                QStringLiteral(DREAMLOOM_SERVICE_EXECUTABLE));
    std::string why;
    if (!cluster->start(instances, 1, freePort(), &why)) {
        state.SkipWithError(why.c_str());
        return nullptr;
    }
    return cluster;
}

void pictures(benchmark::State &state, int instances)
{
    const auto cluster = startCluster(state, instances);
    if (!cluster)
        return;
    int seed = 0;
    for (auto _ : state) {
        std::atomic<bool> failed = false;
        std::vector<std::thread> clients;
        for (int c = 0; c < Batch; ++c)
            clients.emplace_back([&, seed = seed++] {
                httplib::Client client(cluster->front);
                client.set_read_timeout(120, 0);
                const auto answer = cluster->textToImage(client, Side, seed);
                failed = failed || !answer || answer->status != 200;
            });
        for (std::thread &client : clients)
            client.join();
        if (failed)
            state.SkipWithError("a picture failed");
    }
    state.counters["pictures/s"] = benchmark::Counter(double(Batch) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate);
}

void BM_PicturesOneService(benchmark::State &state)
{
    pictures(state, 1);
}
void BM_PicturesTwoServices(benchmark::State &state)
{
    pictures(state, 2);
}

// One picture at a time from one client, to base.
void onePicture(benchmark::State &state, const ClusterRun &cluster, const std::string &base)
{
    httplib::Client client(base);
    client.set_read_timeout(120, 0);
    int seed = 0;
    for (auto _ : state) {
        const auto answer = cluster.textToImage(client, Side, seed++ % 4); // seeds alike on both sides
        if (!answer || answer->status != 200)
            state.SkipWithError("a picture failed");
    }
}

void BM_PictureDirect(benchmark::State &state)
{
    if (const auto cluster = startCluster(state, 1))
        onePicture(state, *cluster, cluster->services.front().base);
}
void BM_PictureThroughHaproxy(benchmark::State &state)
{
    if (const auto cluster = startCluster(state, 1))
        onePicture(state, *cluster, cluster->front);
}

const int Rounds = BenchRatios::brief() ? 1 : 6;
BENCHMARK(BM_PicturesOneService)->Iterations(Rounds)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PicturesTwoServices)->Iterations(Rounds)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PictureDirect)->Iterations(Rounds * 2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PictureThroughHaproxy)->Iterations(Rounds * 2)->Unit(benchmark::kMillisecond)->UseRealTime();
} // namespace

DREAMLOOM_BENCH_RATIO(BM_PicturesTwoServices, BM_PicturesOneService, 1 / 1.6);
DREAMLOOM_BENCH_RATIO(BM_PictureThroughHaproxy, BM_PictureDirect, 1.05);
