// The progress channel of pictures made here: named requests report their stages with the
// picture so far, and a cancel ends them; requests that name no id are served as before.
#include "eventloop.h"
#include "servicefixture.h"

#include <future>

namespace {
// The service pauses this long between stages, giving the polling in these tests time to see each
// one.
constexpr auto StagePause = std::chrono::milliseconds(300);
} // namespace

class ProgressBoardTest : public ServiceFixture
{
protected:
    // Builds its Options from scratch instead of from ServiceFixture::serviceOptions, setting only
    // the pause between stages.
    LocalService::Options serviceOptions() const override
    {
        LocalService::Options options;
        options.stagePause = StagePause;
        return options;
    }

    // A text-to-image request named id, on a connection of its own.
    std::future<httplib::Result> named(const std::string &id)
    {
        // Each named request gets its own client with a 30 s read timeout, so several can be held
        // at once while the fixture's client polls progress.
        return std::async(std::launch::async, [this, id] {
            httplib::Client own("127.0.0.1", service->port());
            own.set_read_timeout(30, 0);
            const QJsonObject parameters = generationParameters();
            httplib::Headers sent = headers(Hs256Token::sign(parameters, settings.generationKey));
            // The id travels in the X-Request-Id header; requests without it are the unnamed ones
            // served as before.
            sent.emplace("X-Request-Id", id);
            return own.Post("/txt2img", sent, httplib::MultipartFormDataItems{field("data", pretty(parameters))});
        });
    }

    // A failed lookup is recorded as a non-fatal expectation and yields an empty object, so
    // value() lookups read as 0 or empty and a waitUntil loop keeps polling.
    QJsonObject progressOf(const std::string &id)
    {
        const auto result = client->Get(("/progress/" + id).c_str());
        EXPECT_TRUE(result && result->status == 200);
        return result ? QJsonDocument::fromJson(QByteArray::fromStdString(result->body)).object() : QJsonObject();
    }
};

TEST_F(ProgressBoardTest, ReportsEachStageWithThePictureSoFar)
{
    const std::string id = "3f1c9a52-7d2e-4b8f-9e61-0c5a7b3d2e10";
    auto answer = named(id);
    std::vector<QJsonObject> seen;
    // Keeps one report for each new step above 0 and stops once step 3 appears.
    const bool drawn = waitUntil([&] {
        const QJsonObject report = progressOf(id);
        // Running from its turn on; each stage drawn brings a step.
        if (report.value("step").toInt() > 0 && (seen.empty() || seen.back().value("step") != report.value("step")))
            seen.push_back(report);
        return report.value("step").toInt() == 3;
    }, 10000);
    ASSERT_TRUE(drawn);
    for (size_t i = 0; i < seen.size(); ++i) {
        SCOPED_TRACE(i);
        // Every report must give 3 as its step total, progress must rise from report to report,
        // and each preview must be half size.
        EXPECT_EQ(seen[i].value("steps").toInt(), 3);
        if (i > 0) {
            EXPECT_GT(seen[i].value("progress").toDouble(), seen[i - 1].value("progress").toDouble());
        }
        const QImage preview =
            JpegCodec::decode(QByteArray::fromBase64(seen[i].value("preview").toString().toLatin1())).image;
        EXPECT_EQ(preview.size(), QSize(160, 256)); // the 320 x 512 picture, made small
    }
    // The last report must read exactly 1.0.
    EXPECT_DOUBLE_EQ(seen.back().value("progress").toDouble(), 1.0);
    const auto result = answer.get();
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_EQ(progressOf(id).value("state").toString(), "unknown"); // forgotten once answered
    // The last preview is the answer's picture, made small.
    const QImage last = JpegCodec::decode(QByteArray::fromBase64(seen.back().value("preview").toString().toLatin1())).image;
    // Scales the full answer down to the preview's size and compares the centre pixel within 24
    // gray levels, which allows for JPEG loss in both pictures.
    const QImage full = decoded(result).scaled(last.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    EXPECT_LT(std::abs(qGray(last.pixel(80, 128)) - qGray(full.pixel(80, 128))), 24);
}

TEST_F(ProgressBoardTest, CancelWhileQueuedOrDrawingEndsTheRequestWithinASecond)
{
    // Stops the fixture's service and starts another with different queue options, so the second
    // request has to wait behind the first.
    service.reset();
    LocalService::Options options = serviceOptions();
    options.queue = {1, 4};
    startService(options);
    const std::string drawing = "drawing-0001", queued = "queued-0002";
    auto first = named(drawing);
    // The first request must be drawing, and the second must report one request ahead of it,
    // before any cancel is sent.
    ASSERT_TRUE(waitUntil([&] { return progressOf(drawing).value("state") == "running"; }, 10000));
    auto second = named(queued);
    ASSERT_TRUE(waitUntil([&] { return progressOf(queued).value("ahead").toInt() == 1; }, 10000));

    // Cancels the queued request first, then the drawing one. Each cancel must be answered 200 and
    // must end its request with 503 within a second.
    for (const auto &[id, outcome] : {std::pair{queued, &second}, std::pair{drawing, &first}}) {
        SCOPED_TRACE(id);
        const auto cancel = client->Post(("/cancel/" + id).c_str());
        ASSERT_TRUE(cancel);
        EXPECT_EQ(cancel->status, 200);
        ASSERT_EQ(outcome->wait_for(std::chrono::seconds(1)), std::future_status::ready);
        const auto ended = outcome->get();
        ASSERT_TRUE(ended);
        EXPECT_EQ(ended->status, 503);
    }
    // The slot is free again at once.
    const auto next = named("next-0003");
    // A new request completing within 5 s shows the cancelled drawing gave its slot back.
    ASSERT_EQ(next.wait_for(std::chrono::seconds(5)), std::future_status::ready);
}

TEST_F(ProgressBoardTest, RefusesBadIdsAndServesUnnamedRequestsAsBefore)
{
    // These are refused with 400: 5 characters, an escaped space, and 65 characters. The
    // 36-character id and "never-seen-1234" used elsewhere are accepted.
    for (const char *bad : {"short", "has%20space-123", "x1234567890123456789012345678901234567890123456789012345678901234"}) {
        SCOPED_TRACE(bad);
        const auto result = client->Get((std::string("/progress/") + bad).c_str());
        ASSERT_TRUE(result);
        EXPECT_EQ(result->status, 400);
    }
    // A well-formed id the service never saw reads as "unknown", but cancelling it gives 404.
    EXPECT_EQ(progressOf("never-seen-1234").value("state").toString(), "unknown");
    EXPECT_EQ(client->Post("/cancel/never-seen-1234")->status, 404);
    // A request with no X-Request-Id is still answered with a picture.
    const auto plain = textToImage(generationParameters());
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->status, 200);
}
