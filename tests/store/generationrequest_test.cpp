/*
 * Sends generation requests for Model records to a local service started on loopback, and checks
 * which endpoint they reach and what comes back. The fixture starts the service and points the
 * client at its base URL. run() sends a record through a chosen path, then waits for the
 * completion to report an optional image and an HTTP status, giving up after 20 seconds. The seed
 * test sends through both the plain request and a journaled one.
 */
#include "generationrequest.h"
#include "historycodec.h"
#include "journaledgeneration.h"
#include "localservice.h"

#include <QTemporaryDir>

#include "eventloop.h"
#include <gtest/gtest.h>

// Requests go to the real local service on loopback.
class GenerationRequestTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DeploymentSettings settings = DeploymentSettings::generateLocal("http://127.0.0.1:9");
        service = LocalService::start(settings, {.testControl = true});
        ASSERT_TRUE(service);
        // The service's base URL replaces the address the settings were first generated with, for
        // both the configuration host and the image host.
        settings.configHost = service->baseUrl();
        client.configure(settings);
        client.hostURL = service->baseUrl();
    }

    using Outcome = std::optional<std::pair<std::optional<QImage>, int>>;
    using Send = std::function<void(const ModelPtr &, ServiceCompletion)>;

    const Send plainRequest = [this](const ModelPtr &m, ServiceCompletion completion) {
        requestGeneration(m, std::move(completion), nullptr, client);
    };

    Outcome run(const ModelPtr &model, const Send &send)
    {
        Outcome outcome;
        send(model, [&](std::optional<QImage> image, int status) {
            outcome.emplace(std::move(image), status);
        });
        // On timeout this only records a failure and returns an empty outcome; callers then stop
        // with ASSERT_TRUE.
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 20000));
        return outcome;
    }
    Outcome run(const ModelPtr &model) { return run(model, plainRequest); }

    std::unique_ptr<LocalService> service;
    StableDiffusion client;
};

TEST_F(GenerationRequestTest, TextOnlyRecordsAskForTextToImage)
{
    auto model = Model::create();
    model->prompt = "a lighthouse at dawn";
    model->size = QSizeF(384, 512);
    const auto outcome = run(model);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->second, 200);
    ASSERT_TRUE(outcome->first);
    // The returned picture has the size that was requested.
    EXPECT_EQ(outcome->first->size(), QSize(384, 512));
    EXPECT_EQ(service->requestCount("/txt2img"), 1);
    EXPECT_EQ(service->requestCount("/img2img"), 0);
}

TEST_F(GenerationRequestTest, RecordsWithAnInputPictureAskForImageToImage)
{
    auto model = Model::create();
    model->prompt = "the same harbour in winter";
    QImage input(256, 256, QImage::Format_RGB32);
    input.fill(Qt::darkBlue);
    // An input picture with strength 0.4 is what routes the request to /img2img.
    model->imageInput = std::make_shared<ModelImageInput>(input, 0.4);
    const auto outcome = run(model);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->second, 200);
    EXPECT_TRUE(outcome->first);
    EXPECT_EQ(service->requestCount("/img2img"), 1);
    EXPECT_EQ(service->requestCount("/txt2img"), 0);
}

// A generation asking for a random seed keeps the one it was sent with, whichever way it goes.
TEST_F(GenerationRequestTest, ARandomSeedIsDrawnIntoTheGenerationAndItsRecordCarriesTheSeedSent)
{
    QTemporaryDir data;
    ASSERT_TRUE(data.isValid());
    auto project = Project::create();
    // The journal lives in a temporary folder, and the model is put into the project so the
    // journaled path has a record to write.
    JournaledGeneration journaled(std::make_shared<Journal>(data.path()), project, {}, client);
    const std::pair<const char *, Send> ways[] = {
        {"request", plainRequest},
        {"journaled request", [&](const ModelPtr &m, ServiceCompletion completion) {
             journaled.request(m, std::move(completion));
         }},
    };
    for (const auto &[what, send] : ways) {
        SCOPED_TRACE(what);
        auto model = Model::create();
        model->prompt = "a lighthouse at dawn";
        // Drawn seeds lie in 0 to 1,000,000, so any drawn seed differs from this value.
        model->seed = 2'000'000; // beyond every drawn seed
        model->isSeedRandom = true;
        project->re_generate = {model};
        const auto outcome = run(model, send);
        ASSERT_TRUE(outcome);
        EXPECT_EQ(outcome->second, 200);
        // After the request the flag is cleared and the seed is replaced by the value actually
        // sent, as the service's last parameters show.
        EXPECT_FALSE(model->isSeedRandom);
        EXPECT_NE(model->seed, 2'000'000);
        EXPECT_EQ(service->lastParameters(QStringLiteral("/txt2img")).value("seed").toInteger(), model->seed);
        // The encoded record must carry the sent seed with isSeedRandom false.
        const QJsonObject record = HistoryCodec::encodeGeneration(*model, {});
        EXPECT_EQ(record.value("seed").toInteger(), model->seed);
        EXPECT_EQ(record.value("isSeedRandom"), false);
    }
}
