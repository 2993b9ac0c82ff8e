/*
 * Starts the real local service on loopback for each test, points the settings' configuration host
 * at it, and configures m_client with a fresh libcurl client aimed at that service. Tests start a
 * request with start, whose completion records the image, status and reason and counts each
 * report. finish then waits for the first report and checks that exactly one came. run chains the
 * two for a request that is simply awaited. picture and parameters give the plain inputs that most
 * tests send.
 */
#pragma once

#include "curlhttpclient.h"
#include "eventloop.h"
#include "localservice.h"
#include "stablediffusion.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

// The real local service on loopback with test control, and a client configured for it.
class LoopbackFixture : public ::testing::Test {
protected:
    // reports counts completions, so a request that reports twice shows up as 2 rather than being
    // hidden by the later values overwriting the earlier ones.
    struct Outcome {
        std::optional<QImage> image;
        int status = -1;
        QString reason;
        int reports = 0;
    };

    void SetUp() override
    {
        m_settings = DeploymentSettings::generateLocal({});
        QString error;
        m_service = LocalService::start(m_settings, {QStringLiteral("127.0.0.1"), 0, true}, &error);
        ASSERT_TRUE(m_service) << error.toStdString();
        m_settings.configHost = m_service->baseUrl();
        configure(m_client, m_settings);
    }

    void configure(StableDiffusion &client, const DeploymentSettings &settings,
                   CurlHttpClient::Options options = {}, std::shared_ptr<AttestationProvider> attestation = {})
    {
        client.configure(settings, std::make_shared<CurlHttpClient>(options), std::move(attestation));
        // Both hosts are set to the service so requests do not depend on host discovery having
        // run.
        client.hostURL = client.enhanceHostURL = m_service->baseUrl();
    }

    // Starts a request with a completion that records its outcome.
    static std::shared_ptr<Outcome> start(const std::function<void(ServiceCompletion)> &request)
    {
        auto outcome = std::make_shared<Outcome>();
        request([outcome](std::optional<QImage> image, ServiceStatus status) {
            outcome->image = std::move(image);
            outcome->status = status;
            outcome->reason = status.reason;
            ++outcome->reports;
        });
        // A completion run synchronously would already have raised reports here, so the request
        // must report later, through the event loop.
        EXPECT_EQ(outcome->reports, 0) << "reported from inside the call";
        return outcome;
    }

    // Waits for the outcome; a second report would show up in reports.
    static Outcome finish(const std::shared_ptr<Outcome> &outcome, int timeoutMs = 15000)
    {
        EXPECT_TRUE(waitUntil([&] { return outcome->reports > 0; }, timeoutMs));
        // One more pass of the event loop lets a second, queued report arrive before the check
        // that only one came.
        QCoreApplication::processEvents();
        EXPECT_EQ(outcome->reports, 1);
        return *outcome;
    }

    static Outcome run(const std::function<void(ServiceCompletion)> &request) { return finish(start(request)); }

    static QImage picture(int w, int h)
    {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(QColor(40, 90, 160));
        return image;
    }

    static QJsonObject parameters(double w = 512, double h = 512)
    {
        return {{"prompt", "a quiet harbour at dawn"}, {"negative_prompt", ""}, {"scale", 7},
                {"num_inference_steps", 20},           {"seed", 1234},          {"width", w},
                {"height", h},                         {"scheduler", "euler_a"}, {"model_name", ""},
                {"upscale", true},                     {"hide_nsfw", true}};
    }

    DeploymentSettings m_settings;
    std::unique_ptr<LocalService> m_service;
    StableDiffusion m_client;
};
