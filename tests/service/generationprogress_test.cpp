// The progress channel from the client's side: what it takes from a progress answer, the reports
// of the real local service while it draws, a service without the channel, a hung progress
// route, and cancel.
#include "generationprogress.h"
#include "jpeg.h"
#include "loopbackfixture.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <httplib.h>

namespace {
// Saves the image into an in-memory buffer in the named Qt format, such as "JPEG" or "PNG", and
// returns the bytes; if saving fails the array stays empty.
QByteArray encoded(const QImage &image, const char *format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A solid picture of w by h; only its size and decodability matter to the tests.
QImage filled(int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(200, 40, 120));
    return image;
}

// Builds a "running" progress answer whose defaults (0.4, step 8 of 20, eta 6) are what the parse
// test checks. preview is any JSON value, so a test can put a number there. toJson writes indented
// JSON with a space after each colon, which is why "\"step\": 0" can be replaced by "\"step\":
// 2.5" to make a fractional step.
QByteArray running(const QJsonValue &preview, double progress = 0.4, int step = 8, int steps = 20, double eta = 6)
{
    return QJsonDocument(QJsonObject{{"state", "running"}, {"progress", progress}, {"step", step}, {"steps", steps},
                                     {"eta", eta}, {"preview", preview}})
        .toJson();
}

// Base64 text of the bytes, the form a preview travels in.
QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// A service of the test's own: txt2img answers a picture after answerAfterMs (or on cancel),
// the progress route behaves as the test says, every other route is missing (404).
class ScriptedService {
public:
    // missing answers every progress question with 404 at once; hangs holds each question until
    // the service is being destroyed or 3 seconds pass.
    enum class Progress { missing, hangs };

    ScriptedService(Progress progress, int answerAfterMs)
    {
        m_server.set_keep_alive_timeout(1);
        // Records the request id, then waits up to answerAfterMs, waking early once any cancel has
        // arrived (whatever id it names). Either way it answers a 64x64 JPEG, so in the cancel
        // test a missing picture comes from the client, not from the service.
        m_server.Post("/txt2img", [this, answerAfterMs](const httplib::Request &request, httplib::Response &response) {
            std::unique_lock lock(m_mutex);
            m_id = request.get_header_value("X-Request-Id");
            m_changed.wait_for(lock, std::chrono::milliseconds(answerAfterMs), [this] { return !m_cancelled.empty(); });
            response.set_content(encoded(filled(64, 64), "JPEG").toStdString(), "image/jpeg");
        });
        // Stores the id captured from the path and wakes the waiting generation; the answer keeps
        // httplib's default status and an empty body.
        m_server.Post(R"(/cancel/(.+))", [this](const httplib::Request &request, httplib::Response &) {
            std::lock_guard lock(m_mutex);
            m_cancelled = request.matches[1];
            m_changed.notify_all();
        });
        // The question is counted before either mode is handled, so a 404 is counted as well as a
        // hang; progressAsked is atomic because handlers run on server threads.
        m_server.Get(R"(/progress/(.+))", [this, progress](const httplib::Request &, httplib::Response &response) {
            ++m_progressAsked;
            if (progress == Progress::missing) {
                response.status = 404;
                return;
            }
            std::unique_lock lock(m_mutex);
            m_changed.wait_for(lock, std::chrono::seconds(3), [this] { return m_stopping; });
        });
        m_port = m_server.bind_to_any_port("127.0.0.1");
        m_thread = std::thread([this] { m_server.listen_after_bind(); });
    }
    // m_stopping is set and waiters are woken first, so a hung progress question ends at once
    // instead of holding stop for 3 seconds. The yield loop waits until the listening thread is
    // actually running so that stop reaches it before the join.
    ~ScriptedService()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_changed.notify_all();
        }
        while (!m_server.is_running())
            std::this_thread::yield();
        m_server.stop();
        m_thread.join();
    }

    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_port); }
    std::string id()
    {
        std::lock_guard lock(m_mutex);
        return m_id;
    }
    std::string cancelled()
    {
        std::lock_guard lock(m_mutex);
        return m_cancelled;
    }
    int progressAsked() const { return m_progressAsked; }

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = 0;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::string m_id, m_cancelled;
    bool m_stopping = false;
    std::atomic<int> m_progressAsked = 0;
};
} // namespace

// An empty subclass that gives the progress tests their own suite name on the loopback fixture.
class ProgressLoopback : public LoopbackFixture {};

TEST(ProgressReportTest, TakesWhatIsInRangeAndLeavesOutPicturesItCannotTrust)
{
    const QByteArray small = encoded(filled(64, 48), "JPEG");
    const auto waiting = ProgressReport::parse(R"({"state":"waiting","ahead":2})");
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(waiting->waiting);
    EXPECT_EQ(waiting->ahead, 2);
    const auto good = ProgressReport::parse(running(base64(small)));
    ASSERT_TRUE(good);
    EXPECT_DOUBLE_EQ(good->fraction, 0.4);
    EXPECT_EQ(good->step, 8);
    EXPECT_EQ(good->steps, 20);
    EXPECT_DOUBLE_EQ(good->etaSeconds, 6);
    EXPECT_EQ(good->preview.size(), QSize(64, 48));

    // A report whose numbers are out of range is worthless.
    const std::vector<std::pair<const char *, QByteArray>> worthless{
        {"unknown request", R"({"state":"unknown"})"},
        {"not JSON", "<html>busy</html>"},
        {"fraction over 1", running({}, 1.5)},
        {"step past the steps", running({}, 0.4, 21, 20)},
        {"negative ahead", R"({"state":"waiting","ahead":-1})"},
        {"fractional step", running({}, 0.4, 0, 20).replace("\"step\": 0", "\"step\": 2.5")},
        {"over the answer limit", running(QString(3 << 20, u'A'))},
    };
    // The last case sends 3 << 20 = 3,145,728 characters of preview, which makes the whole answer
    // too large, so nothing at all is parsed from it.
    for (const auto &[name, body] : worthless) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ProgressReport::parse(body));
    }

    // A picture so far that is too large or unreadable is left out; the rest is kept.
    QImage noisy(600, 600, QImage::Format_RGB32); // noise does not compress: over 1 MiB as PNG
    // A fixed seed gives the same noise, and so the same PNG size, on every run; the ASSERT_GT
    // below checks that it really exceeds MaxPreviewBytes.
    QRandomGenerator random(25);
    for (int y = 0; y < noisy.height(); ++y)
        for (int x = 0; x < noisy.width(); ++x)
            noisy.setPixel(x, y, random.generate() | 0xff000000);
    const QByteArray overMiB = encoded(noisy, "PNG");
    ASSERT_GT(overMiB.size(), ProgressReport::MaxPreviewBytes);
    const std::vector<std::pair<const char *, QJsonValue>> leftOut{
        {"over 1024 pixels", base64(encoded(filled(1025, 16), "PNG"))},
        {"over 1 MiB", base64(overMiB)},
        {"not Base64", "%%%not base64%%%"},
        {"not a picture", base64("GIF89a not really")},
        {"not text", 42},
    };
    // Each bad preview still yields a report: the preview is null and step 8 survives.
    for (const auto &[name, preview] : leftOut) {
        SCOPED_TRACE(name);
        const auto report = ProgressReport::parse(running(preview));
        ASSERT_TRUE(report);
        EXPECT_TRUE(report->preview.isNull());
        EXPECT_EQ(report->step, 8);
    }
    // 1024 pixels is still taken where 1025 is not; a solid fill keeps the PNG far under the byte
    // limit.
    EXPECT_EQ(ProgressReport::parse(running(base64(encoded(filled(1024, 1024), "PNG"))))->preview.size(),
              QSize(1024, 1024));
}

TEST_F(ProgressLoopback, ProgressRisesToTheEndWithThePictureSoFar)
{
    LocalService::Options options;
    // The pause between stages keeps the generation running long enough for several progress
    // polls.
    options.stagePause = std::chrono::milliseconds(400);
    m_service = LocalService::start(m_settings, options);
    ASSERT_TRUE(m_service);
    configure(m_client, m_settings);
    std::vector<ProgressReport> reports;
    QObject::connect(&m_client, &StableDiffusion::generationProgress, [&](const ProgressReport &r) { reports.push_back(r); });
    const Outcome outcome = run([&](ServiceCompletion done) { m_client.textToImage(parameters(), done); });
    ASSERT_TRUE(outcome.image);
    ASSERT_FALSE(reports.empty());
    for (size_t i = 1; i < reports.size(); ++i)
        EXPECT_GE(reports[i].fraction, reports[i - 1].fraction);
    EXPECT_DOUBLE_EQ(reports.back().fraction, 1.0);
    EXPECT_EQ(reports.back().steps, 3);
    EXPECT_EQ(reports.back().preview.size(), QSize(256, 256));
    const int before = int(reports.size());
    // The predicate is always false, so this waits two polling intervals while events are
    // processed, giving any late poll a chance to report.
    waitUntil([] { return false; }, 2 * ProgressPoller::intervalMilliseconds);
    EXPECT_EQ(int(reports.size()), before); // no more questions once the request has ended
}

TEST_F(ProgressLoopback, AServiceWithoutTheChannelIsAskedOnceAndAHungOneDelaysNothing)
{
    {
        // Scoped so this service is gone before the hung one starts; its 1.5 second answer spans
        // many polling intervals, yet the 404 stops polling after one question.
        ScriptedService old(ScriptedService::Progress::missing, 1500);
        m_client.hostURL = old.base();
        int reports = 0;
        const auto connection = QObject::connect(&m_client, &StableDiffusion::generationProgress, [&] { ++reports; });
        const Outcome outcome = run([&](ServiceCompletion done) { m_client.textToImage(parameters(), done); });
        // Disconnecting before the block ends keeps later signals away from the lambda that refers
        // to the local reports.
        QObject::disconnect(connection);
        EXPECT_TRUE(outcome.image);
        EXPECT_EQ(old.progressAsked(), 1);
        EXPECT_EQ(reports, 0);
    }
    ScriptedService hung(ScriptedService::Progress::hangs, 600);
    m_client.hostURL = hung.base();
    QElapsedTimer clock;
    clock.start();
    const Outcome outcome = run([&](ServiceCompletion done) { m_client.textToImage(parameters(), done); });
    EXPECT_TRUE(outcome.image);
    // The picture arrives after about 600 ms, well under 1500 ms, although the single progress
    // question is still held.
    EXPECT_LT(clock.elapsed(), 1500);
    EXPECT_EQ(hung.progressAsked(), 1); // one question at a time
}

TEST_F(ProgressLoopback, CancelClosesTheRequestAndTellsTheService)
{
    ScriptedService service(ScriptedService::Progress::missing, 5000);
    m_client.hostURL = service.base();
    const auto outcome = start([&](ServiceCompletion done) { m_client.textToImage(parameters(), done); });
    // The id shows up only once the generation has reached the service, so cancelRunning has a
    // running request to end.
    ASSERT_TRUE(waitUntil([&] { return !service.id().empty(); }, 5000));
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(m_client.cancelRunning());
    ASSERT_TRUE(waitUntil([&] { return !service.cancelled().empty(); }, 5000));
    EXPECT_LT(clock.elapsed(), 1000);
    EXPECT_EQ(service.cancelled(), service.id());
    const Outcome ended = finish(outcome);
    EXPECT_FALSE(ended.image);
    // The cancelled request reports no picture with status 200, the client's outcome for a request
    // that got no answer.
    EXPECT_EQ(ended.status, 200);
}
