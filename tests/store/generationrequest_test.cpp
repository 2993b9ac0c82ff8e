#include "generationrequest.h"
#include "localservice.h"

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
        settings.configHost = service->baseUrl();
        client.configure(settings);
        client.hostURL = service->baseUrl();
    }

    std::optional<std::pair<std::optional<QImage>, int>> run(const ModelPtr &model)
    {
        std::optional<std::pair<std::optional<QImage>, int>> outcome;
        requestGeneration(model, [&](std::optional<QImage> image, int status) {
            outcome.emplace(std::move(image), status);
        }, nullptr, client);
        EXPECT_TRUE(waitUntil([&] { return outcome.has_value(); }, 20000));
        return outcome;
    }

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
    model->imageInput = std::make_shared<ModelImageInput>(input, 0.4);
    const auto outcome = run(model);
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->second, 200);
    EXPECT_TRUE(outcome->first);
    EXPECT_EQ(service->requestCount("/img2img"), 1);
    EXPECT_EQ(service->requestCount("/txt2img"), 0);
}
