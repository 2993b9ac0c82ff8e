// The service client against the real local service on loopback: outcomes, sizes, hosts.
#include "desktopattestationprovider.h"
#include "fakeengine.h"
#include "loopbackfixture.h"

#include <QPainter>

namespace {
using Fault = LocalService::Fault;

// One expected outcome: the fault to queue, whether a picture should come back, the status, and
// the reason text.
struct Row {
    const char *what;
    Fault fault;
    bool picture;
    int status;
    QString reason = {}; // the service's one-line reason, as a sentence
};
} // namespace

class StableDiffusionLoopback : public LoopbackFixture {
protected:
    // Both helpers run on m_client unless another client is given, and return the single report.
    Outcome textToImage(QJsonObject p = parameters(), StableDiffusion *client = nullptr)
    {
        return run([&](ServiceCompletion done) { (client ? *client : m_client).textToImage(p, done); });
    }
    Outcome imageToImage(const QImage &input, StableDiffusion *client = nullptr)
    {
        QJsonObject p = parameters();
        p.insert("strength", 0.3);
        return run([&](ServiceCompletion done) { (client ? *client : m_client).imageToImage(input, p, done); });
    }
    // A client with no open connection: libcurl resends a request once when a reused
    // connection closes before any answer, which would hide a dropped connection.
    std::unique_ptr<StableDiffusion> freshClient()
    {
        auto client = std::make_unique<StableDiffusion>();
        configure(*client, m_settings);
        return client;
    }
};

// Generation counts a picture only on a clean 200: a 500 that carries a picture, an HTML body and
// a dropped connection all report no picture. The last two report status 200.
TEST_F(StableDiffusionLoopback, GenerationOutcomes)
{
    const Row rows[] = {
        {"picture", {}, true, 200},
        {"200 with an HTML body", {.htmlBody = true}, false, 200},
        {"403", {.status = 403}, false, 403, "Fault queued by a test"},
        {"500 with a picture", {.status = 500, .withPicture = true}, false, 500},
        {"dropped connection", {.dropConnection = true}, false, 200},
    };
    for (const Row &row : rows) {
        for (const QString route : {"/txt2img", "/img2img"}) {
            // The "picture" row's fault is all default, so nothing is queued and the request runs
            // clean.
            if (row.fault.status || row.fault.htmlBody || row.fault.dropConnection)
                m_service->queueFault(route, row.fault);
            const auto client = freshClient();
            const Outcome outcome =
                route == "/txt2img" ? textToImage(parameters(), client.get()) : imageToImage(picture(640, 480), client.get());
            EXPECT_EQ(outcome.image.has_value(), row.picture) << row.what << " " << route.toStdString();
            EXPECT_EQ(outcome.status, row.status) << row.what << " " << route.toStdString();
            EXPECT_EQ(outcome.reason, row.reason) << row.what << " " << route.toStdString();
        }
    }
}

// Unlike generation, enhancement keeps a picture that comes with a 500. Upscaling gives four times
// the source (128x96 to 512x384), while face restoring keeps the source size.
TEST_F(StableDiffusionLoopback, EnhancementOutcomesJudgeByThePicture)
{
    const QImage source = picture(128, 96);
    const Row rows[] = {
        {"picture", {}, true, 200},
        {"500 with a picture", {.status = 500, .withPicture = true}, true, 500},
        {"500 without a picture", {.status = 500}, false, 500},
        {"200 with an HTML body", {.htmlBody = true}, false, 200},
        {"dropped connection", {.dropConnection = true}, false, 200},
    };
    for (const Row &row : rows) {
        if (row.fault.status || row.fault.htmlBody || row.fault.dropConnection)
            m_service->queueFault("/enhance_image", row.fault);
        const auto client = freshClient();
        const Outcome outcome = run([&](ServiceCompletion done) { client->enhanceImage(source, done); });
        EXPECT_EQ(outcome.image.has_value(), row.picture) << row.what;
        EXPECT_EQ(outcome.status, row.status) << row.what;
    }
    const Outcome upscaled = run([&](ServiceCompletion done) { m_client.enhanceImage(source, done); });
    ASSERT_TRUE(upscaled.image);
    EXPECT_EQ(upscaled.image->size(), source.size() * 4);
    const Outcome restored = run([&](ServiceCompletion done) { m_client.restoreFace(source, done); });
    ASSERT_TRUE(restored.image);
    EXPECT_EQ(restored.image->size(), source.size());
}

TEST_F(StableDiffusionLoopback, RemoveObjectSendsWithin512AndReportsAtThePictureSize)
{
    // A white mask with a black rectangle; the 1024x768 picture is sent within 512, yet the answer
    // comes back at full size.
    QImage mask(1024, 768, QImage::Format_RGB32);
    mask.fill(Qt::white);
    QPainter(&mask).fillRect(400, 300, 200, 150, Qt::black);
    const Outcome outcome = run([&](ServiceCompletion done) { m_client.removeObject(picture(1024, 768), mask, done); });
    ASSERT_TRUE(outcome.image);
    EXPECT_EQ(outcome.status, 200);
    EXPECT_EQ(outcome.image->size(), QSize(1024, 768));
}

TEST_F(StableDiffusionLoopback, SentSizesForEveryRatioAndImageToImageScaling)
{
    // Each requested side is sent rounded down to a multiple of 64: 512 * 2/3 = 341.33 becomes
    // 320, 409.6 becomes 384, and 288 becomes 256.
    const std::pair<QSizeF, QSize> ratios[] = {
        {{512, 512}, {512, 512}},       {{512.0 * 2 / 3, 512}, {320, 512}}, {{512, 512.0 * 2 / 3}, {512, 320}},
        {{384, 512}, {384, 512}},       {{512, 384}, {512, 384}},           {{409.6, 512}, {384, 512}},
        {{512, 409.6}, {512, 384}},     {{288, 512}, {256, 512}},           {{512, 288}, {512, 256}},
    };
    for (const auto &[requested, sent] : ratios) {
        const Outcome outcome = textToImage(parameters(requested.width(), requested.height()));
        ASSERT_TRUE(outcome.image) << requested.width() << " x " << requested.height() << ": " << outcome.status;
        EXPECT_EQ(outcome.image->size(), sent);
    }
    // 3000x2000 is scaled to a width of 512, giving a height of 2000 * 512 / 3000 = 341.33.
    const Outcome scaled = imageToImage(picture(3000, 2000));
    ASSERT_TRUE(scaled.image) << scaled.status;
    EXPECT_EQ(scaled.image->size(), QSize(512, 342)); // the sent picture, 512 x 341.33 rounded up
}

TEST_F(StableDiffusionLoopback, WithoutAttestationTokenNothingIsSent)
{
    StableDiffusion client;
    // An empty token makes each of the five routes report attestationRefused, and the service
    // counts no request on any of them.
    configure(client, m_settings, {}, std::make_shared<DesktopAttestationProvider>(QByteArray()));
    const QImage input = picture(600, 400);
    const std::pair<QString, std::function<void(ServiceCompletion)>> requests[] = {
        {"/txt2img", [&](ServiceCompletion done) { client.textToImage(parameters(), done); }},
        {"/img2img", [&](ServiceCompletion done) { client.imageToImage(input, parameters(), done); }},
        {"/enhance_image", [&](ServiceCompletion done) { client.enhanceImage(input, done); }},
        {"/restore_face", [&](ServiceCompletion done) { client.restoreFace(input, done); }},
        {"/remove_object", [&](ServiceCompletion done) { client.removeObject(input, input, done); }},
    };
    for (const auto &[route, request] : requests) {
        const Outcome outcome = run(request);
        EXPECT_FALSE(outcome.image) << route.toStdString();
        EXPECT_EQ(outcome.status, StableDiffusion::attestationRefused) << route.toStdString();
        EXPECT_EQ(m_service->requestCount(route), 0) << route.toStdString();
    }
}

TEST_F(StableDiffusionLoopback, HangingRequestEndsAsNoResponse)
{
    StableDiffusion client;
    // The service holds the answer for 1500 ms, five times the 300 ms transfer time-out, so the
    // request ends with no picture and status 200.
    configure(client, m_settings, {.connectTimeoutMs = 1000, .transferTimeoutMs = 300});
    m_service->queueFault("/txt2img", {.delayMs = 1500});
    const Outcome outcome = run([&](ServiceCompletion done) { client.textToImage(parameters(), done); });
    EXPECT_FALSE(outcome.image);
    EXPECT_EQ(outcome.status, 200);
}

TEST_F(StableDiffusionLoopback, CancelEndsTheRunningGenerationAsNoResponse)
{
    // Cancelled by the caller.
    m_service->queueFault("/txt2img", {.delayMs = 2000});
    auto cancelled = start([&](ServiceCompletion done) { m_client.textToImage(parameters(), done); });
    EXPECT_TRUE(m_client.cancelRunning());
    // The second call returns false because the first already ended the only running request.
    EXPECT_FALSE(m_client.cancelRunning());
    // 1500 ms is shorter than the 2000 ms delay, so the report must come from the cancel, not from
    // the service.
    Outcome outcome = finish(cancelled, 1500);
    EXPECT_FALSE(outcome.image);
    EXPECT_EQ(outcome.status, 200);
}

TEST_F(StableDiffusionLoopback, TokensBuiltWhileAGenerationWaitsLeaveItRunning)
{
    // The 800 ms delay keeps the generation pending while both kinds of token are built and a
    // whole enhancement runs beside it.
    m_service->queueFault("/txt2img", {.delayMs = 800});
    auto waiting = start([&](ServiceCompletion done) { m_client.textToImage(parameters(), done); });
    ASSERT_TRUE(waitUntil([&] { return m_service->requestCount("/txt2img") == 1; }));
    // Tokens of both kinds (a progress poll, a resumed request) and a whole request beside it.
    EXPECT_FALSE(m_client.buildToken({{"jti", "poll"}}, StableDiffusion::TokenKind::generation).isEmpty());
    EXPECT_FALSE(m_client.buildToken({{"jti", "poll"}}, StableDiffusion::TokenKind::enhancement).isEmpty());
    EXPECT_TRUE(run([&](ServiceCompletion done) { m_client.enhanceImage(picture(64, 64), done); }).image);

    const Outcome outcome = finish(waiting, 3000);
    EXPECT_TRUE(outcome.image);
    EXPECT_EQ(outcome.status, 200);
}

TEST_F(StableDiffusionLoopback, NoReportAfterTheContextIsGone)
{
    auto context = std::make_unique<QObject>();
    bool reported = false;
    // Passing a context ties the report to it; once the context is destroyed the completion must
    // not run.
    m_client.textToImage(parameters(), [&](std::optional<QImage>, int) { reported = true; }, context.get());
    context.reset();
    // A request sent afterwards has finished, so the earlier answer has arrived too.
    EXPECT_TRUE(textToImage().image);
    EXPECT_FALSE(reported);
}

TEST_F(StableDiffusionLoopback, HostsFollowTheConfigurationHost)
{
    const QString base = m_service->baseUrl();
    QMap<int, QString> seen;
    // lookUpHosts reports each host with an index: 0 for generation and 1 for enhancement.
    auto lookUp = [&] {
        seen.clear();
        m_client.lookUpHosts([&](QString host, int which) { seen.insert(which, host); });
        EXPECT_TRUE(waitUntil([&] { return seen.size() == 2; }));
    };
    lookUp();
    EXPECT_EQ(seen, (QMap<int, QString>{{0, base}, {1, base}}));

    // The generation service moved to a host announced without a scheme.
    m_client.hostURL.clear();
    m_client.enhanceHostURL.clear();
    m_service->announceGenerationHost("gen.example:8443");
    lookUp();
    EXPECT_EQ(seen, (QMap<int, QString>{{0, "https://gen.example:8443"}, {1, base}}));
    EXPECT_TRUE(m_client.hostURL.isEmpty()) << "lookUpHosts stores nothing";

    // Unlike lookUpHosts, discoverHosts stores what it finds in hostURL and enhanceHostURL.
    m_client.discoverHosts();
    EXPECT_TRUE(waitUntil([&] { return !m_client.hostURL.isEmpty() && !m_client.enhanceHostURL.isEmpty(); }));
    EXPECT_EQ(m_client.hostURL, "https://gen.example:8443");
    EXPECT_EQ(m_client.enhanceHostURL, base);

    // An unreachable configuration host answers the empty text.
    StableDiffusion client;
    DeploymentSettings unreachable = m_settings;
    unreachable.configHost = "http://127.0.0.1:1";
    configure(client, unreachable);
    client.discoverHosts();
    EXPECT_TRUE(waitUntil([&] { return client.hostURL == "https://" && client.enhanceHostURL == "https://"; }));
}

// A client whose own time-out is shorter than the engine takes still gets the picture: it waits
// as long as the service announces a picture may take.
TEST_F(StableDiffusionLoopback, PictureRequestsWaitAsLongAsTheServiceAnnounces)
{
    // The fake engine holds its txt2img answer until release; the gateway allows it 10 seconds.
    FakeEngine engine;
    engine.set("/sdapi/v1/txt2img", {200, "", true});
    LocalService::Options options;
    options.backend = BackendSettings::fromUrl(engine.url(), nullptr);
    options.backend->timeoutSeconds = 10;
    const auto gateway = LocalService::start(m_settings, options);
    ASSERT_TRUE(gateway);
    DeploymentSettings settings = m_settings;
    settings.configHost = gateway->baseUrl();
    StableDiffusion client;
    // configure is called directly rather than through the fixture, so no host is set; discovery
    // below fetches them from the gateway.
    client.configure(settings, std::make_shared<CurlHttpClient>(CurlHttpClient::Options{.transferTimeoutMs = 500}));
    client.discoverHosts();
    ASSERT_TRUE(waitUntil([&] { return !client.hostURL.isEmpty(); }, 10000));

    // The engine is released after 1.5 seconds, three times the client's 500 ms transfer time-out.
    std::thread engineAnswers([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        engine.release();
    });
    const Outcome outcome = run([&](ServiceCompletion done) { client.textToImage(parameters(), done); });
    engineAnswers.join();
    EXPECT_TRUE(outcome.image) << outcome.status;
}
