// The local service's costs: a 512 x 512 text-to-image answer and a 4x upscale of a 512
// picture over loopback HTTP, with the generator and resampler alone, each next to a bare JPEG
// encode of the same picture as the reference; the generator in each theme's look, next to a
// procedural scene for words it has no subject for (the pictures it made before it drew
// subjects and looks); and the front layer that receives requests, next to the HTTP library's
// own server answering the same way.
#include "benchratios.h"
#include "catalogue.h"
#include "composition.h"
#include "hs256token.h"
#include "imageops.h"
#include "jpegcodec.h"
#include "localservice.h"
#include "picturegenerator.h"
#include "residentmemory.h"

#include <QDateTime>
#include <QJsonDocument>
#include <benchmark/benchmark.h>
#include <httplib.h>
#include <atomic>
#include <thread>

namespace {
double now() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

PictureRequest picture512()
{
    PictureRequest request;
    request.prompt = QStringLiteral("a lighthouse on a cliff at sunset, dramatic clouds");
    request.seed = 1234;
    return request;
}

struct Service {
    explicit Service(LocalService::Options options = {}) : service(LocalService::start(settings, options)) {}

    DeploymentSettings settings = DeploymentSettings::generateLocal(QStringLiteral("http://127.0.0.1"));
    std::unique_ptr<LocalService> service;
    httplib::Client client{"127.0.0.1", service->port()};

    httplib::Headers headers(const QByteArray &token) const
    {
        const QByteArray attestation = Hs256Token::sign(QJsonObject{{"iat", now() - 1}, {"exp", now() + 600}}, settings.attestationKey);
        return {{"Authorization", "Bearer " + token.toStdString()}, {"X-Firebase-AppCheck", attestation.toStdString()}};
    }
};

void BM_JpegEncode512(benchmark::State &state)
{
    const QImage image = generatePicture(picture512());
    for (auto _ : state)
        benchmark::DoNotOptimize(JpegCodec::encode(image));
}
BENCHMARK(BM_JpegEncode512)->Unit(benchmark::kMillisecond);

void BM_GeneratePicture512(benchmark::State &state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(generatePicture(picture512()));
}
BENCHMARK(BM_GeneratePicture512)->Unit(benchmark::kMillisecond);

// The same settings with words that name no subject, setting or look.
void BM_GenerateProceduralScene512(benchmark::State &state)
{
    PictureRequest request = picture512();
    request.prompt = QStringLiteral("a quiet vastness of drifting whispers, dramatic");
    for (auto _ : state)
        benchmark::DoNotOptimize(generatePicture(request));
}
BENCHMARK(BM_GenerateProceduralScene512)->Unit(benchmark::kMillisecond);

// The lighthouse in each theme's look, its request composed as the app composes it.
void BM_GenerateThemed512(benchmark::State &state)
{
    Model model;
    model.setTheme(Catalogue::shared().themes().at(state.range(0)));
    model.prompt = picture512().prompt;
    model.seed = picture512().seed;
    const QJsonObject p = composeParameters(model);
    const PictureRequest request{p["prompt"].toString(), p["negative_prompt"].toString(), p["model_name"].toString(),
                                 p["width"].toInt(), p["height"].toInt(), p["seed"].toInteger(),
                                 p["num_inference_steps"].toInt(), p["scale"].toDouble()};
    state.SetLabel(model.theme()->name.toStdString());
    for (auto _ : state)
        benchmark::DoNotOptimize(generatePicture(request));
}
BENCHMARK(BM_GenerateThemed512)->DenseRange(0, 15)->Unit(benchmark::kMillisecond);

// Every look within one and a half times the procedural scene.
const bool themedRatios = [] {
    static std::vector<std::string> names;
    for (int theme = 0; theme < 16; ++theme)
        names.push_back("BM_GenerateThemed512/" + std::to_string(theme));
    for (const std::string &name : names)
        BenchRatios::add(name.c_str(), "BM_GenerateProceduralScene512", 1.5);
    return BenchRatios::add("BM_GeneratePicture512", "BM_GenerateProceduralScene512", 1.5);
}();

void BM_TextToImageAnswer512(benchmark::State &state)
{
    Service s;
    for (auto _ : state) {
        const QJsonObject parameters{{"prompt", picture512().prompt}, {"negative_prompt", ""}, {"scale", 7},
                                     {"num_inference_steps", 20}, {"seed", 1234}, {"width", 512}, {"height", 512},
                                     {"scheduler", "euler_a"}, {"model_name", ""}, {"iat", now() - 1},
                                     {"exp", now() + 60}, {"upscale", true}, {"hide_nsfw", true}};
        const auto result = s.client.Post("/txt2img", s.headers(Hs256Token::sign(parameters, s.settings.generationKey)),
                                          httplib::MultipartFormDataItems{{"data", QJsonDocument(parameters).toJson().toStdString(), "", ""}});
        if (!result || result->status != 200)
            state.SkipWithError("text-to-image failed");
    }
}
BENCHMARK(BM_TextToImageAnswer512)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_JpegEncode2048(benchmark::State &state)
{
    const QImage image = ImageOps::upscale(generatePicture(picture512()), 4);
    for (auto _ : state)
        benchmark::DoNotOptimize(JpegCodec::encode(image));
}
BENCHMARK(BM_JpegEncode2048)->Unit(benchmark::kMillisecond);

void BM_Upscale4xResample512(benchmark::State &state)
{
    const QImage image = generatePicture(picture512());
    for (auto _ : state)
        benchmark::DoNotOptimize(ImageOps::upscale(image, 4));
}
BENCHMARK(BM_Upscale4xResample512)->Unit(benchmark::kMillisecond);

void BM_Upscale4xAnswer512(benchmark::State &state)
{
    Service s;
    const std::string jpeg = JpegCodec::encode(generatePicture(picture512()), 100).toStdString();
    for (auto _ : state) {
        const QJsonObject claims{{"iat", now() - 30}, {"exp", now() + 60}, {"jti", s.settings.jti}};
        const auto result = s.client.Post("/enhance_image", s.headers(Hs256Token::sign(claims, s.settings.enhancementKey)),
                                          httplib::MultipartFormDataItems{{"image", jpeg, "test.jpeg", "image/jpeg"},
                                                                          {"outscale", "4", "", ""}});
        if (!result || result->status != 200)
            state.SkipWithError("upscale failed");
    }
}
BENCHMARK(BM_Upscale4xAnswer512)->Unit(benchmark::kMillisecond)->UseRealTime();

// One request of a burst: a 4x upscale of jpeg when n is odd, a text-to-image otherwise.
httplib::Result burstRequest(const Service &s, httplib::Client &client, const std::string &jpeg, int n)
{
    if (n % 2) {
        const QJsonObject claims{{"iat", now() - 30}, {"exp", now() + 60}, {"jti", s.settings.jti}};
        return client.Post("/enhance_image", s.headers(Hs256Token::sign(claims, s.settings.enhancementKey)),
                           httplib::MultipartFormDataItems{{"image", jpeg, "test.jpeg", "image/jpeg"}, {"outscale", "4", "", ""}});
    }
    const QJsonObject parameters{{"prompt", picture512().prompt}, {"negative_prompt", ""}, {"scale", 7},
                                 {"num_inference_steps", 20}, {"seed", n}, {"width", 512}, {"height", 512},
                                 {"scheduler", "euler_a"}, {"model_name", ""}, {"iat", now() - 1}, {"exp", now() + 60},
                                 {"upscale", true}, {"hide_nsfw", true}};
    return client.Post("/txt2img", s.headers(Hs256Token::sign(parameters, s.settings.generationKey)),
                       httplib::MultipartFormDataItems{{"data", QJsonDocument(parameters).toJson().toStdString(), "", ""}});
}

// The service's memory after bursts of load: rounds of eight clients at once, each asking for
// pictures and 4x upscales (2048 x 2048 answers); the resident size at rest after the first and
// the last round, and the peak. Argument 1 gives memory back whenever the service is idle, 0
// keeps what the allocator holds (run second: the process keeps what the first left).
void BM_ServiceMemoryAfterBursts(benchmark::State &state)
{
    const int rounds = BenchRatios::brief() ? 2 : 6;
    constexpr int clients = 8;
    constexpr int requestsEach = 4;
    LocalService::Options options;
    options.limits.returnMemoryWhenIdle = state.range(0) != 0;
    for (auto _ : state) {
        Service s(options);
        const std::string jpeg = JpegCodec::encode(generatePicture(picture512()), 100).toStdString();
        const qint64 before = startPeakWindow();
        qint64 first = 0, last = 0;
        for (int round = 0; round < rounds; ++round) {
            std::vector<std::thread> burst;
            std::atomic<int> failures = 0;
            for (int c = 0; c < clients; ++c)
                burst.emplace_back([&, c] {
                    httplib::Client client("127.0.0.1", s.service->port());
                    client.set_read_timeout(60, 0);
                    for (int i = 0; i < requestsEach; ++i) {
                        const httplib::Result result = burstRequest(s, client, jpeg, c + i);
                        failures += !result || result->status != 200;
                    }
                });
            for (std::thread &thread : burst)
                thread.join();
            if (failures > 0)
                state.SkipWithError("a request of the burst failed");
            std::this_thread::sleep_for(std::chrono::milliseconds(200)); // the last answer's worker finishes
            (round == 0 ? first : last) = statusKb("VmRSS");
        }
        state.counters["rest_first_MB"] = double(first) / 1024;
        state.counters["rest_last_MB"] = double(last) / 1024;
        state.counters["peak_MB"] = double(statusKb("VmHWM")) / 1024;
        state.counters["start_MB"] = double(before) / 1024;
    }
}
BENCHMARK(BM_ServiceMemoryAfterBursts)->Arg(1)->Arg(0)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

// A small GET and a 2 MiB POST (an upload the size of a large picture) to a route that does not
// exist, on one kept-alive connection: what receiving costs, with no route work.
void roundTrips(benchmark::State &state, httplib::Client &client)
{
    const std::string body(size_t(state.range(0)), 'x');
    for (auto _ : state) {
        const auto result = body.empty() ? client.Get("/nowhere") : client.Post("/nowhere", body, "application/octet-stream");
        if (!result || result->status != 404)
            state.SkipWithError("no answer");
    }
}

void BM_FrontLayerRoundTrip(benchmark::State &state)
{
    Service s;
    roundTrips(state, s.client);
}
BENCHMARK(BM_FrontLayerRoundTrip)->Arg(0)->Arg(2 << 20)->Unit(benchmark::kMicrosecond)->UseRealTime();

void BM_LibraryServerRoundTrip(benchmark::State &state)
{
    httplib::Server server;
    server.set_keep_alive_max_count(1000000);
    const int port = server.bind_to_any_port("127.0.0.1");
    std::thread thread([&server] { server.listen_after_bind(); });
    {
        httplib::Client client("127.0.0.1", port);
        roundTrips(state, client);
    }
    server.stop();
    thread.join();
}
BENCHMARK(BM_LibraryServerRoundTrip)->Arg(0)->Arg(2 << 20)->Unit(benchmark::kMicrosecond)->UseRealTime();
} // namespace

[[maybe_unused]] static const bool ratios =
    BenchRatios::add("BM_GeneratePicture512", "BM_JpegEncode512") &&
    BenchRatios::add("BM_TextToImageAnswer512", "BM_JpegEncode512") &&
    BenchRatios::add("BM_Upscale4xResample512", "BM_JpegEncode2048") &&
    BenchRatios::add("BM_Upscale4xAnswer512", "BM_JpegEncode2048") &&
    BenchRatios::add("BM_FrontLayerRoundTrip/0", "BM_LibraryServerRoundTrip/0") &&
    BenchRatios::add("BM_FrontLayerRoundTrip/2097152", "BM_LibraryServerRoundTrip/2097152");
