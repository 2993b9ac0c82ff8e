// Forwarding to an sdapi/v1 image engine: the fields of each route, the engine's failures, the
// bounded queue, and the app's keys, which never reach the engine.
#include "backend.h"
#include "eventloop.h"
#include "fakeengine.h"
#include "freeport.h"
#include "servicefixture.h"

#include <QJsonArray>
#include <future>

namespace {
// A single-colour picture, so any pixel stands for the whole image.
QImage filled(int width, int height, QRgb colour)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

// JPEG round trips shift colours slightly, so channels are compared with a tolerance below 12: red
// 20 against 31 passes, 20 against 32 fails.
bool near(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) < 12 && std::abs(qGreen(a) - qGreen(b)) < 12 && std::abs(qBlue(a) - qBlue(b)) < 12;
}

// Base64 text is ASCII, so converting the JSON string to Latin-1 loses nothing before decoding.
QByteArray fromBase64(const QJsonValue &value)
{
    return QByteArray::fromBase64(value.toString().toLatin1());
}

// QJsonValue keeps every number as a double, so an integer field is checked as a double equal to
// the expected value; 96.4 would not match 96.
bool isInteger(const QJsonValue &value, int expected)
{
    return value.isDouble() && value.toDouble() == expected;
}
} // namespace

// Runs the service against a FakeEngine with settings built in the constructor; serviceOptions
// hands them to the fixture, and tests that change engineSettings call
// startService(serviceOptions()) again so the service picks the change up.
class BackendTest : public ServiceFixture
{
protected:
    BackendTest()
    {
        // Starts from what fromUrl gives for the fake engine's address, then adds basic
        // credentials, one model-to-checkpoint mapping, a 3 s timeout and a queue of one running
        // and one waiting request.
        engineSettings = *BackendSettings::fromUrl(engine.url(), nullptr);
        engineSettings.auth = QStringLiteral("ann:s3cret");
        engineSettings.models.insert(QStringLiteral("anythingv3"), QStringLiteral("anything-v3.safetensors"));
        // The hung-engine case expects this 3 s figure in its message.
        engineSettings.timeoutSeconds = 3;
        engineSettings.queue = {1, 1};
    }

    // Overrides the fixture's hook so the service it starts forwards to the fake engine.
    LocalService::Options serviceOptions() const override
    {
        LocalService::Options options;
        options.backend = engineSettings;
        return options;
    }

    // Naming a mapped model makes its checkpoint reach the engine as a settings override.
    static QJsonObject withModel(const char *model)
    {
        QJsonObject parameters = generationParameters();
        parameters.insert("model_name", model);
        return parameters;
    }

    // Requests a fourfold upscale, which the engine is expected to receive as upscaling_resize 4.
    httplib::Result upscale(const QImage &picture)
    {
        return enhance("/enhance_image", {jpeg("image", "test.jpeg", picture), field("outscale", "4")});
    }

    // A text-to-image request on a connection of the test's own, named id when given.
    httplib::Result textToImageFrom(httplib::Client &client, const std::string &id = {})
    {
        const QJsonObject parameters = generationParameters();
        const QByteArray token = Hs256Token::sign(parameters, settings.generationKey);
        httplib::Headers named = headers(token);
        // The id is sent only when one is given; the progress and cancel routes look requests up
        // by it.
        if (!id.empty())
            named.emplace("X-Request-Id", id);
        return client.Post("/txt2img", named, httplib::MultipartFormDataItems{field("data", pretty(parameters))});
    }

    // A failed request or non-200 status is recorded as a failure and yields an empty object, so
    // polling loops built on it simply see no value yet.
    QJsonObject progressOf(const std::string &id)
    {
        const auto result = client->Get(("/progress/" + id).c_str());
        EXPECT_TRUE(result && result->status == 200);
        return result ? QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object() : QJsonObject();
    }

    // The constructor body reads engine.url(), so the fake engine must already be running by then.
    FakeEngine engine;
    BackendSettings engineSettings;
};

// Sends one request per route, then checks the JSON the engine received, the size and colour of
// the answer, and that only the engine's own credentials were forwarded.
TEST_F(BackendTest, ForwardsEachRouteWithTheEngineFields)
{
    const QImage input = filled(96, 64, qRgb(20, 60, 200));
    const QByteArray inputJpeg = JpegCodec::encode(input, 100);
    // The app's mask is white with the object black; the engine is expected to receive it
    // inverted.
    QImage mask = filled(96, 64, qRgb(255, 255, 255));
    for (int y = 16; y < 48; ++y)
        for (int x = 32; x < 64; ++x)
            mask.setPixel(x, y, qRgb(0, 0, 0)); // the object, marked black as the app does
    QJsonObject imageParameters = generationParameters();
    // A non-integral width checks that the engine receives an integer, 96.
    imageParameters.insert("width", 96.4);
    imageParameters.insert("height", 64);
    imageParameters.insert("strength", 0.3);

    // Each case sends through its own route, names the engine path it must hit, checks the JSON
    // recorded there and gives the size of the picture that should come back.
    struct Case {
        const char *name;
        std::function<httplib::Result()> send;
        const char *path;
        std::function<void(const QJsonObject &)> check;
        QSize answerSize;
    };
    // Upscale expects 384×256, four times the 96×64 input; face restore and object removal keep
    // the input size.
    const std::vector<Case> cases{
        {"text to image", [&] { return textToImage(withModel("anythingv3")); }, "/sdapi/v1/txt2img",
         [](const QJsonObject &sent) {
             EXPECT_EQ(sent.value("prompt").toString(), "a lighthouse on a cliff at sunset");
             EXPECT_EQ(sent.value("negative_prompt").toString(), "blurry");
             EXPECT_TRUE(isInteger(sent.value("steps"), 20));
             EXPECT_TRUE(isInteger(sent.value("cfg_scale"), 7));
             EXPECT_TRUE(isInteger(sent.value("seed"), 4242));
             EXPECT_TRUE(isInteger(sent.value("width"), 320));
             EXPECT_TRUE(isInteger(sent.value("height"), 512));
             EXPECT_EQ(sent.value("sampler_name").toString(), "Euler a");
             EXPECT_TRUE(isInteger(sent.value("batch_size"), 1));
             EXPECT_TRUE(isInteger(sent.value("n_iter"), 1));
             EXPECT_EQ(sent.value("override_settings").toObject(),
                       (QJsonObject{{"sd_model_checkpoint", "anything-v3.safetensors"}}));
         },
         {320, 512}},
        {"image to image", [&] { return imageToImage(input, imageParameters); }, "/sdapi/v1/img2img",
         [&](const QJsonObject &sent) {
             // Equality with inputJpeg shows the uploaded JPEG reaches the engine byte for byte,
             // not re-encoded.
             EXPECT_EQ(fromBase64(sent.value("init_images").toArray().first()), inputJpeg);
             EXPECT_DOUBLE_EQ(sent.value("denoising_strength").toDouble(), 0.3);
             EXPECT_TRUE(isInteger(sent.value("width"), 96));
             EXPECT_TRUE(isInteger(sent.value("height"), 64));
             EXPECT_TRUE(isInteger(sent.value("steps"), 20));
             EXPECT_FALSE(sent.contains("override_settings")); // "" has no checkpoint configured
         },
         {96, 64}},
        {"upscale", [&] { return upscale(input); }, "/sdapi/v1/extra-single-image",
         [&](const QJsonObject &sent) {
             EXPECT_EQ(fromBase64(sent.value("image")), inputJpeg);
             EXPECT_TRUE(isInteger(sent.value("resize_mode"), 0));
             EXPECT_TRUE(isInteger(sent.value("upscaling_resize"), 4));
             EXPECT_EQ(sent.value("upscaler_1").toString(), "R-ESRGAN 4x+");
         },
         {384, 256}},
        {"face restore", [&] { return enhance("/restore_face", {jpeg("image", "test.jpeg", input)}); },
         "/sdapi/v1/extra-single-image",
         [&](const QJsonObject &sent) {
             EXPECT_EQ(fromBase64(sent.value("image")), inputJpeg);
             EXPECT_TRUE(isInteger(sent.value("upscaling_resize"), 1));
             EXPECT_TRUE(isInteger(sent.value("gfpgan_visibility"), 1));
         },
         {96, 64}},
        {"object removal",
         [&] { return enhance("/remove_object", {jpeg("image", "image.jpeg", input), jpeg("mask", "mask.jpeg", mask)}); },
         "/sdapi/v1/img2img",
         [&](const QJsonObject &sent) {
             EXPECT_EQ(fromBase64(sent.value("init_images").toArray().first()), inputJpeg);
             const QImage engineMask = QImage::fromData(fromBase64(sent.value("mask")));
             ASSERT_EQ(engineMask.size(), input.size());
             EXPECT_EQ(qGray(engineMask.pixel(48, 32)), 255); // the object: white for the engine
             // A pixel outside the marked square must be black, so the inversion covers the whole
             // mask.
             EXPECT_EQ(qGray(engineMask.pixel(5, 5)), 0);
             EXPECT_TRUE(isInteger(sent.value("inpainting_fill"), 1));
             EXPECT_EQ(sent.value("inpaint_full_res"), QJsonValue(false));
             EXPECT_TRUE(isInteger(sent.value("mask_blur"), 4));
             // The removal request carries only image and mask, so strength and prompts are chosen
             // by the service: 0.9, an empty negative prompt and a non-empty prompt.
             EXPECT_DOUBLE_EQ(sent.value("denoising_strength").toDouble(), 0.9);
             EXPECT_EQ(sent.value("negative_prompt").toString(), "");
             EXPECT_FALSE(sent.value("prompt").toString().isEmpty());
         },
         {96, 64}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Counting before and after proves each route makes exactly one engine call.
        const size_t before = engine.count();
        const auto result = c.send();
        ASSERT_TRUE(result);
        ASSERT_EQ(result->status, 200) << result->body;
        const QImage answer = decoded(result);
        EXPECT_EQ(answer.size(), c.answerSize);
        ASSERT_EQ(engine.count(), before + 1);
        // The last recorded request is the one this case just caused.
        const FakeEngine::Recorded sent = engine.requests().back();
        EXPECT_EQ(sent.path, c.path);
        // Credentials reach the engine as basic authentication, the base64 of the configured
        // user:password.
        EXPECT_EQ(sent.headers.find("Authorization")->second, "Basic " + QByteArray("ann:s3cret").toBase64().toStdString());
        c.check(sent.json);
        // Object removal keeps the original outside the mask, so its answer is checked at two
        // points instead of the centre.
        if (QByteArray(c.name) == "object removal") {
            EXPECT_TRUE(near(answer.pixel(48, 32), FakeEngine::Colour)); // inpainted by the engine
            EXPECT_TRUE(near(answer.pixel(5, 5), input.pixel(5, 5)));    // outside the mask: the original
        } else {
            EXPECT_TRUE(near(answer.pixel(answer.width() / 2, answer.height() / 2), FakeEngine::Colour));
        }
    }
    // The engine sees pictures, prompts and its own password, never the app's keys or tokens.
    for (const FakeEngine::Recorded &sent : engine.requests()) {
        // Body and headers are joined into one string, so a single search per value covers both.
        std::string everything = sent.body;
        for (const auto &[name, value] : sent.headers)
            everything += name + ": " + value + "\n";
        // Besides the three keys and the jti, the header words are searched, so neither the tokens
        // nor the headers that carry them are forwarded.
        for (const QByteArray &secret : {settings.generationKey, settings.enhancementKey, settings.attestationKey,
                                         settings.jti.toUtf8(), QByteArray("Bearer"), QByteArray("X-Firebase-AppCheck")})
            EXPECT_EQ(everything.find(secret.toStdString()), std::string::npos) << secret.toStdString();
    }
}

// Each failure is set on its engine path, triggered, then reset to the default, so the next case
// meets a working engine.
TEST_F(BackendTest, MapsEngineFailuresToGatewayAnswers)
{
    const QImage picture = filled(64, 48, qRgb(10, 200, 30));
    struct Case {
        const char *name;
        FakeEngine::Behaviour behaviour;
        std::string route;
        std::function<httplib::Result()> send;
        int status;
        std::string reason;
    };
    // An engine 500 gives 502 quoting its detail, a 200 without a picture or with data that is not
    // one gives 502, and a hung engine gives 504 after the configured timeout.
    const std::vector<Case> cases{
        {"engine error", {500, R"({"error":"OutOfMemoryError","detail":"CUDA out of memory"})"}, "/sdapi/v1/txt2img",
         [&] { return textToImage(generationParameters()); }, 502, "the image engine answered: CUDA out of memory"},
        {"no picture", {200, R"({"images":[],"info":"{}"})"}, "/sdapi/v1/txt2img",
         [&] { return textToImage(generationParameters()); }, 502, "has no picture"},
        {"not a picture", {200, R"({"images":["aGVsbG8="]})"}, "/sdapi/v1/img2img",
         [&] { return imageToImage(picture, generationParameters()); }, 502, "is not a PNG or JPEG picture"},
        {"hung past the timeout", {200, "", true}, "/sdapi/v1/txt2img",
         [&] { return textToImage(generationParameters()); }, 504, "did not answer within 3 s"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        engine.set(c.route, c.behaviour);
        const auto result = c.send();
        // Reset before any assertion, so the behaviour is cleared even when the checks below fail.
        engine.set(c.route, {});
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, c.status);
        EXPECT_NE(result->body.find(c.reason), std::string::npos) << result->body;
        EXPECT_EQ(std::count(result->body.begin(), result->body.end(), '\n'), 1); // one line
    }

    // Without an upscaling route, upscale and face restore are done here.
    engine.set("/sdapi/v1/extra-single-image", {404, R"({"detail":"Not Found"})"});
    const auto upscaled = upscale(picture);
    ASSERT_TRUE(upscaled);
    EXPECT_EQ(upscaled->status, 200);
    const QImage local = decoded(upscaled);
    EXPECT_EQ(local.size(), QSize(256, 192));
    EXPECT_TRUE(near(local.pixel(128, 96), picture.pixel(0, 0)));

    // An engine nobody listens for.
    engineSettings.url = QStringLiteral("http://127.0.0.1:%1").arg(freePort());
    startService(serviceOptions());
    const auto unreachable = textToImage(generationParameters());
    ASSERT_TRUE(unreachable);
    EXPECT_EQ(unreachable->status, 502);
    EXPECT_NE(unreachable->body.find("cannot be reached"), std::string::npos) << unreachable->body;
}

// With one running and one waiting slot: one request is held at the engine, one waits, and a
// further one is refused with 503 and Retry-After 5.
TEST_F(BackendTest, QueueIsBoundedAndForgetsClientsThatLeft)
{
    // The hung behaviour holds txt2img requests until engine.release(), keeping the running slot
    // taken.
    engine.set("/sdapi/v1/txt2img", {200, "", true});
    httplib::Client first("127.0.0.1", service->port()), second("127.0.0.1", service->port()),
        third("127.0.0.1", service->port());
    auto running = std::async(std::launch::async, [&] { return textToImageFrom(first); });
    // Waiting until the engine has recorded the first request ensures it holds the running slot
    // before the others arrive.
    ASSERT_TRUE(waitUntil([&] { return engine.count() == 1; }, 10000));

    // One running and one waiting fill the queue: of two more, one is turned away at once.
    auto a = std::async(std::launch::async, [&] { return textToImageFrom(second); });
    auto b = std::async(std::launch::async, [&] { return textToImageFrom(third); });
    ASSERT_TRUE(waitUntil([&] {
        return a.wait_for(std::chrono::seconds(0)) == std::future_status::ready ||
               b.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }, 10000));
    const bool aReady = a.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    const httplib::Result turnedAway = aReady ? a.get() : b.get();
    ASSERT_TRUE(turnedAway);
    EXPECT_EQ(turnedAway->status, 503);
    EXPECT_EQ(turnedAway->get_header_value("Retry-After"), "5");

    // The waiting client hangs up: its request leaves the queue and never reaches the engine.
    (aReady ? third : second).stop();
    (aReady ? b : a).wait();
    // The waiting gauge in /metrics dropping to 0 shows the abandoned request left the queue.
    ASSERT_TRUE(waitUntil([&] {
        const auto metrics = client->Get("/metrics");
        return metrics && metrics->body.find("dreamloom_requests_waiting 0\n") != std::string::npos;
    }, 10000));
    engine.release();
    const auto done = running.get();
    ASSERT_TRUE(done);
    EXPECT_EQ(done->status, 200);
    const auto after = textToImage(generationParameters());
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
    // Two engine calls, the first request and the one after release, show the abandoned request
    // never got there.
    EXPECT_EQ(engine.count(), 2u);
}

TEST_F(BackendTest, AClientThatHangsUpFreesItsEngineSlotAtOnce)
{
    engineSettings.timeoutSeconds = 60; // far longer than the test waits
    // Restarted so the 60 s timeout applies, so the timeout cannot be what ends the engine call.
    startService(serviceOptions());
    engine.set("/sdapi/v1/txt2img", {200, "", true});
    httplib::Client first("127.0.0.1", service->port()), second("127.0.0.1", service->port());
    auto abandoned = std::async(std::launch::async, [&] { return textToImageFrom(first); });
    ASSERT_TRUE(waitUntil([&] { return engine.count() == 1; }, 10000));

    // The engine still holds the first request when its client leaves: it is told to stop
    // within a second, and the next one goes on.
    const auto left = std::chrono::steady_clock::now();
    first.stop();
    abandoned.wait();
    // The fake engine records when it is interrupted; the first interrupt must come under a second
    // after the client left.
    ASSERT_TRUE(waitUntil([&] { return !engine.interrupts().empty(); }, 5000));
    EXPECT_LT(engine.interrupts().front() - left, std::chrono::seconds(1));
    auto next = std::async(std::launch::async, [&] { return textToImageFrom(second); });
    // The second request reaching the engine shows the running slot was freed; engine.release then
    // lets it finish.
    EXPECT_TRUE(waitUntil([&] { return engine.count() == 2; }, 5000));
    engine.release();
    const auto answered = next.get();
    ASSERT_TRUE(answered);
    EXPECT_EQ(answered->status, 200);
}

TEST_F(BackendTest, ReportsTheEngineProgressAndCancelsInEachPhase)
{
    engineSettings.timeoutSeconds = 60;
    startService(serviceOptions());
    engine.set("/sdapi/v1/txt2img", {200, "", true});
    // Each request gets its own id, so progress and cancel can address it.
    const std::string running = "run-0a1b2c3d", queued = "wait-4e5f6a7b";
    httplib::Client first("127.0.0.1", service->port()), second("127.0.0.1", service->port());
    auto atEngine = std::async(std::launch::async, [&] { return textToImageFrom(first, running); });
    ASSERT_TRUE(waitUntil([&] { return engine.count() == 1; }, 10000));
    auto waiting = std::async(std::launch::async, [&] { return textToImageFrom(second, queued); });
    // An "ahead" of 1 means the running request is the only one before it.
    ASSERT_TRUE(waitUntil([&] { return progressOf(queued).value("ahead").toInt() == 1; }, 5000));
    EXPECT_EQ(progressOf(queued).value("state").toString(), "waiting");

    // The engine's report, with its picture so far made small.
    const QJsonObject report = progressOf(running);
    EXPECT_EQ(report.value("state").toString(), "running");
    // These values are expected to pass through from the fake engine's current progress report.
    EXPECT_DOUBLE_EQ(report.value("progress").toDouble(), 0.4);
    EXPECT_EQ(report.value("step").toInt(), 8);
    EXPECT_EQ(report.value("steps").toInt(), 20);
    EXPECT_DOUBLE_EQ(report.value("eta").toDouble(), 6.0);
    // The preview is base64 JPEG; decoding it and checking a pixel proves it is a real picture in
    // the engine's colour.
    const QImage preview = JpegCodec::decode(QByteArray::fromBase64(report.value("preview").toString().toLatin1())).image;
    ASSERT_FALSE(preview.isNull());
    EXPECT_TRUE(near(preview.pixel(32, 32), FakeEngine::Colour));

    // What the engine says is not trusted: a picture so far that is not one is left out.
    engine.setProgress(FakeEngine::progressAnswer(0.5, 10, 20, 5, QStringLiteral("bm90IGEgcGljdHVyZQ==")));
    ASSERT_TRUE(waitUntil([&] { return progressOf(running).value("step").toInt() == 10; }, 5000));
    EXPECT_TRUE(near(JpegCodec::decode(QByteArray::fromBase64(progressOf(running).value("preview").toString().toLatin1()))
                         .image.pixel(32, 32),
                     FakeEngine::Colour)); // the last good one stays

    // Cancelled while queued: it leaves the queue and never reaches the engine.
    auto cancelled = std::chrono::steady_clock::now();
    // The cancelled queued request must end within a second and its id must become unknown.
    const auto leave = client->Post(("/cancel/" + queued).c_str());
    ASSERT_TRUE(leave);
    EXPECT_EQ(leave->status, 200);
    ASSERT_EQ(waiting.wait_for(std::chrono::seconds(1)), std::future_status::ready);
    ASSERT_TRUE(waiting.get());
    EXPECT_EQ(progressOf(queued).value("state").toString(), "unknown");

    // Cancelled while the engine works on it: the engine is interrupted within a second.
    cancelled = std::chrono::steady_clock::now();
    // Cancelling the running id must interrupt the engine within a second and answer its client
    // with 503.
    ASSERT_EQ(client->Post(("/cancel/" + running).c_str())->status, 200);
    ASSERT_TRUE(waitUntil([&] { return !engine.interrupts().empty(); }, 5000));
    EXPECT_LT(engine.interrupts().front() - cancelled, std::chrono::seconds(1));
    ASSERT_EQ(atEngine.wait_for(std::chrono::seconds(1)), std::future_status::ready);
    const auto ended = atEngine.get();
    ASSERT_TRUE(ended);
    EXPECT_EQ(ended->status, 503);
    // Still one engine call, so the cancelled queued request never reached the engine.
    EXPECT_EQ(engine.count(), 1u);

    // The next request is not held up by either.
    const auto next = textToImage(generationParameters());
    ASSERT_TRUE(next);
    EXPECT_EQ(next->status, 200);
    // Once the request has ended its id is no longer known, so a second cancel gets 404.
    EXPECT_EQ(client->Post(("/cancel/" + running).c_str())->status, 404); // no longer served
}

// Reads a full backend object and one with only a url, then checks that each bad object fails with
// an error naming its field.
TEST(BackendSettingsTest, ReadsTheBackendObjectNamingBadFields)
{
    QString error;
    const auto full = BackendSettings::fromJson(
        QJsonObject{{"url", "http://gpu.local:7860/"}, {"auth", "u:p"}, {"models", QJsonObject{{"3dArt", "3d.ckpt"}}},
                    {"upscaler", "Lanczos"}, {"timeoutSeconds", 60}, {"maxConcurrent", 2}, {"maxWaiting", 4}},
        &error);
    ASSERT_TRUE(full) << error.toStdString();
    // The trailing slash of the url is dropped.
    EXPECT_EQ(full->url, "http://gpu.local:7860");
    EXPECT_EQ(full->models.value("3dArt"), "3d.ckpt");
    EXPECT_EQ(full->upscaler, "Lanczos");
    EXPECT_EQ(full->timeoutSeconds, 60);
    EXPECT_EQ(full->queue.running, 2);
    EXPECT_EQ(full->queue.waiting, 4);
    // With only a url the defaults apply: the default upscaler, 300 s timeout, one running and 16
    // waiting.
    const auto defaults = BackendSettings::fromJson(QJsonObject{{"url", "https://engine.example"}}, &error);
    ASSERT_TRUE(defaults);
    EXPECT_EQ(defaults->upscaler, "R-ESRGAN 4x+");
    EXPECT_EQ(defaults->timeoutSeconds, 300);
    EXPECT_EQ(defaults->queue.running, 1);
    EXPECT_EQ(defaults->queue.waiting, 16);

    // Refused: no url, a non-http scheme, credentials in the url, auth without a colon, the models
    // entry named sdxl, a zero timeout and a fractional concurrency.
    const std::vector<std::pair<QJsonObject, const char *>> bad{
        {{}, "backend.url"},
        {{{"url", "ftp://x"}}, "backend.url"},
        {{{"url", "http://u:p@x"}}, "backend.url"},
        {{{"url", "http://x"}, {"auth", "nopassword"}}, "backend.auth"},
        {{{"url", "http://x"}, {"models", QJsonObject{{"sdxl", "a"}}}}, "backend.models"},
        {{{"url", "http://x"}, {"timeoutSeconds", 0}}, "backend.timeoutSeconds"},
        {{{"url", "http://x"}, {"maxConcurrent", 1.5}}, "backend.maxConcurrent"},
    };
    for (const auto &[object, field] : bad) {
        SCOPED_TRACE(field);
        EXPECT_FALSE(BackendSettings::fromJson(object, &error));
        EXPECT_TRUE(error.contains(QLatin1String(field))) << error.toStdString();
    }
}

// Stops the service while one request is at the hung engine and another waits; stop must return
// without the engine ever answering.
TEST_F(BackendTest, StoppingEndsEngineCallsAndWaits)
{
    engine.set("/sdapi/v1/txt2img", {200, "", true});
    httplib::Client first("127.0.0.1", service->port()), second("127.0.0.1", service->port());
    auto running = std::async(std::launch::async, [&] { return textToImageFrom(first); });
    ASSERT_TRUE(waitUntil([&] { return engine.count() == 1; }, 10000));
    auto waiting = std::async(std::launch::async, [&] { return textToImageFrom(second); });
    // Still pending after 300 ms, so the second request is queued behind the first.
    ASSERT_EQ(waiting.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout);

    service->stop(); // returns although the engine still holds its request
    for (auto *outcome : {&running, &waiting}) {
        const httplib::Result result = outcome->get();
        // Each client either loses its connection or gets 503.
        EXPECT_TRUE(!result || result->status == 503);
    }
    // Only the first request reached the engine; the waiting one was never forwarded.
    EXPECT_EQ(engine.count(), 1u);
}
