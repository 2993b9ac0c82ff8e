// The headless --generate and --edit modes as a user runs them: the dreamloom executable against
// its embedded service, or against a local service with test control named by a deployment file.
#include "deploymentsettings.h"
#include "dreamloomrun.h"
#include "eventloop.h"
#include "fakeengine.h"
#include "localservice.h"
#include "netnsfixture.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>

namespace {
// Writes the deployment file of service (started with settings) into home; returns the
// arguments that name it.
QStringList deploymentOf(const LocalService &service, DeploymentSettings settings, const QTemporaryDir &home)
{
    // Pointing configHost at the service's base URL makes the executable use this local service;
    // settings is a copy, so the caller's stays unchanged.
    settings.configHost = service.baseUrl();
    QFile file(home.filePath(QStringLiteral("deployment.json")));
    // EXPECT rather than ASSERT, since gtest's ASSERT macros only work in functions returning
    // void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(settings.toJson());
    // These two arguments are meant to be prepended to a run's own arguments.
    return {QStringLiteral("--deployment"), file.fileName()};
}

// A run that must fail: its exit status and a text its error output contains.
struct Failure {
    // Names the case in every failure message.
    const char *what;
    QStringList arguments;
    int exitCode;
    // A substring the error output must contain, not its whole text.
    QString message;
};

class HeadlessTest : public ::testing::Test {
protected:
    // Each test gets a fresh fixture, so every run sees a new, empty temporary home.
    Outcome dreamloom(const QStringList &arguments) { return runDreamloom(home, arguments); }

    // Runs the failure and checks its status and message; the outcome for further checks.
    Outcome expectFailure(const Failure &failure)
    {
        const Outcome run = dreamloom(failure.arguments);
        // what and the error output are streamed so that, with several cases in one test, a
        // failing case names itself.
        EXPECT_EQ(run.exitCode, failure.exitCode) << failure.what << ": " << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(failure.message)) << failure.what << ": " << run.err.toStdString();
        // Returned so callers can also check standard output or files.
        return run;
    }

    QString path(const QString &name) const { return home.filePath(name); }

    QTemporaryDir home;
};

// The path printed after prefix, or empty.
QString printedPath(const QString &out, const QString &prefix)
{
    // The prefix is escaped so it matches literally, and the group takes the rest of its line. For
    // example, "Wrote the picture to /tmp/h/x.jpg\n" gives "/tmp/h/x.jpg"; no match gives an empty
    // string.
    const QRegularExpression line(QRegularExpression::escape(prefix) + QStringLiteral("(.+)\n"));
    return line.match(out).captured(1);
}

bool isJpeg(const QString &file)
{
    QImageReader reader(file);
    // Requires both a sniffed JPEG format and a full decode, so a file with only a JPEG header
    // fails.
    return reader.format() == "jpeg" && !reader.read().isNull();
}
} // namespace

TEST_F(HeadlessTest, WritesAJpegAndSavesIntoTheHistory)
{
    const Outcome written = dreamloom({"--generate", "a lighthouse at dusk", "--out", path("x.jpg")});
    ASSERT_EQ(written.exitCode, 0) << written.err.toStdString();
    EXPECT_EQ(printedPath(written.out, QStringLiteral("Wrote the picture to ")), path("x.jpg"));
    EXPECT_TRUE(isJpeg(path("x.jpg")));
    EXPECT_EQ(QImageReader(path("x.jpg")).size(), QSize(512, 512));

    // --save without --out keeps the picture in the history only: under Documents/Dreamloom in the
    // home, beside data.json, with no "Wrote" line.
    const Outcome saved = dreamloom({"--generate", "a lighthouse at dusk", "--save"});
    ASSERT_EQ(saved.exitCode, 0) << saved.err.toStdString();
    const QString kept = printedPath(saved.out, QStringLiteral("Saved into the history: "));
    EXPECT_TRUE(kept.startsWith(path("Documents/Dreamloom/"))) << kept.toStdString();
    EXPECT_TRUE(isJpeg(kept));
    EXPECT_TRUE(QFile::exists(path("Documents/Dreamloom/data.json")));
    EXPECT_FALSE(saved.out.contains(QStringLiteral("Wrote the picture"))) << "only saved";

    // "-": the picture alone on standard output, the history's line on standard error.
    const Outcome piped = dreamloom({"--generate", "a lighthouse at dusk", "--save", "--out", "-"});
    ASSERT_EQ(piped.exitCode, 0) << piped.err.toStdString();
    // outBytes holds the raw standard output, decoded here as a JPEG.
    EXPECT_EQ(QImage::fromData(piped.outBytes, "JPEG").size(), QSize(512, 512));
    EXPECT_TRUE(piped.err.contains(QStringLiteral("Saved into the history: "))) << piped.err.toStdString();
}

TEST_F(HeadlessTest, HelpNamesTheProgramAsItWasStarted)
{
    const Outcome help = dreamloom({"--help"});
    ASSERT_EQ(help.exitCode, 0) << help.err.toStdString();
    // DREAMLOOM_EXECUTABLE is a string literal joined at compile time, so the expected usage line
    // carries the executable's name as it was started.
    const QString usage = QStringLiteral("Usage: " DREAMLOOM_EXECUTABLE " [options]");
    EXPECT_TRUE(help.out.startsWith(usage)) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains(QStringLiteral("--quit-at-first-frame")));
}

TEST_F(HeadlessTest, BackendMakesThePicture)
{
    FakeEngine engine;
    const Outcome run = dreamloom({"--backend", engine.url(), "--generate", "a lighthouse at dusk", "--out", path("x.jpg")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage picture(path("x.jpg"));
    ASSERT_EQ(picture.size(), QSize(512, 512));
    // The centre is compared with FakeEngine::Colour by the sum of per-channel differences, which
    // allows for JPEG loss: 7 off in each channel sums to 21 and passes, while 8 each sums to 24
    // and fails.
    const QRgb centre = picture.pixel(256, 256);
    EXPECT_LT(std::abs(qRed(centre) - qRed(FakeEngine::Colour)) + std::abs(qGreen(centre) - qGreen(FakeEngine::Colour)) +
                  std::abs(qBlue(centre) - qBlue(FakeEngine::Colour)),
              24);
    ASSERT_EQ(engine.count(), 1u);
    const QJsonObject sent = engine.requests().front().json;
    // Exactly one request, to the txt2img path, whose prompt contains the text, possibly with more
    // around it.
    EXPECT_EQ(engine.requests().front().path, "/sdapi/v1/txt2img");
    EXPECT_TRUE(sent.value("prompt").toString().contains(QStringLiteral("a lighthouse at dusk")));

    // An ftp URL is refused as an argument with status 2, and the message names --backend.
    const Outcome refused = dreamloom({"--backend", "ftp://engine", "--generate", "x"});
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_TRUE(refused.err.contains(QStringLiteral("--backend"))) << refused.err.toStdString();
}

TEST_F(HeadlessTest, AnEngineFailureKeepsTheScreensMessageAndAddsTheEnginesReason)
{
    FakeEngine engine;
    // The engine answers 500 with a JSON body; its detail must appear on its own line after the
    // screen's generic "Unknown Error".
    engine.set("/sdapi/v1/txt2img", {500, R"({"error":"OutOfMemoryError","detail":"CUDA out of memory"})"});
    const Outcome run = dreamloom({"--backend", engine.url(), "--generate", "a lighthouse", "--out", path("x.jpg")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains(QStringLiteral("Unknown Error\nThe image engine answered: CUDA out of memory\n")))
        << run.err.toStdString();
    // A failed run leaves no output file behind.
    EXPECT_FALSE(QFile::exists(path("x.jpg")));
}

TEST_F(HeadlessTest, FailuresExitWithTheScreensMessage)
{
    // Prompts of only white space count as empty, even beside another setting. 501 characters, one
    // over the limit, is refused with status 2 rather than 1. Status 2 also goes to deployment
    // files that are missing, or that, like /dev/zero, never end and must be cut off at 64 KiB.
    const Failure cases[] = {
        {"empty prompt", {"--generate", ""}, 1, QStringLiteral("Please enter a prompt to create.")},
        {"spaces only", {"--generate", "   "}, 1, QStringLiteral("Please enter a prompt to create.")},
        {"white space with a setting", {"--generate", " \t\n ", "--steps", "20"}, 1,
         QStringLiteral("Please enter a prompt to create.")},
        {"too long", {"--generate", QString(501, u'x')}, 2, QStringLiteral("longer than 500")},
        {"withheld picture", {"--generate", "a nude lighthouse"}, 1,
         QStringLiteral("The result image contains NSFW content. Please try again or edit your prompt.")},
        {"bad deployment", {"--deployment", path("missing.json"), "--generate", "x"}, 2,
         QStringLiteral("missing.json")},
        {"endless deployment", {"--deployment", "/dev/zero", "--generate", "x"}, 2,
         QStringLiteral("larger than 64 KiB")},
    };
    // Besides status and message, every failure must print nothing on standard output.
    for (const Failure &c : cases)
        EXPECT_TRUE(expectFailure(c).out.isEmpty()) << c.what;
    // No case may have left a picture anywhere in the home.
    EXPECT_TRUE(QDir(home.path()).entryList({"*.jpeg", "*.jpg"}).isEmpty());
}

// A service error reads "Unknown Error" with a default route and "No internet connection."
// without one: the service and dreamloom run in a network namespace the test sets up.
class HeadlessNetworkTest : public NetnsFixture {};

TEST_F(HeadlessNetworkTest, ServiceErrorMessageFollowsTheNetwork)
{
    // Only loopback is up at first, so the namespace has no default route.
    ip("link set lo up");
    const DeploymentSettings settings = DeploymentSettings::generateLocal(QString());
    std::unique_ptr<LocalService> service;
    // The service starts inside the namespace.
    inNamespace([&] { service = LocalService::start(settings, {.testControl = true}); });
    ASSERT_TRUE(service);
    QTemporaryDir home;
    const QStringList arguments = deploymentOf(*service, settings, home) + QStringList{"--generate", "a lighthouse"};

    // The service fails the next txt2img request with 500; with no default route, the app must
    // report it as a missing connection.
    service->queueFault(QStringLiteral("/txt2img"), {.status = 500});
    Outcome run = runDreamloom(home, arguments, m_name);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("No internet connection."))) << run.err.toStdString();

    ip("link add veth0 type veth peer name veth1");
    ip("addr add 10.77.0.2/24 dev veth0");
    ip("link set veth0 up");
    ip("link set veth1 up");
    ip("route add default via 10.77.0.1");
    // A fault is queued again for the second run.
    service->queueFault(QStringLiteral("/txt2img"), {.status = 500});
    run = runDreamloom(home, arguments, m_name);
    EXPECT_EQ(run.exitCode, 1) << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("Unknown Error"))) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
}

// The advanced settings on the command line go through the screen's controls: what a control
// refuses ends with status 2 and names the option; accepted ones reach the picture.
TEST_F(HeadlessTest, AdvancedSettingsAreCheckedByTheirControls)
{
    // A 900 × 1200 portrait photo, so an image-to-image result shows whether the photo's shape is
    // kept.
    QImage photo(900, 1200, QImage::Format_RGB32);
    photo.fill(QColor(200, 120, 40));
    ASSERT_TRUE(photo.save(path("photo.jpg"), "JPEG"));
    // A file with a picture's extension but text inside, so the refusal must go by content.
    QFile notes(path("notes.jpg"));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("not a picture");
    notes.close();

    // Each row holds the arguments added after the prompt and a text the error output must
    // contain.
    const struct {
        QStringList arguments;
        QString message;
    } refused[] = {
        {{"--ratio", "16:10"}, "--ratio"},
        {{"--steps", "36"}, "--steps"},
        {{"--steps", "twenty"}, "--steps"},
        {{"--prompt-strength", "-1"}, "--prompt-strength"},
        {{"--seed", "abc"}, "--seed"},
        {{"--theme", "No Such Theme"}, "--theme"},
        {{"--negative", QString(501, u'n')}, "--negative"},
        {{"--input", path("notes.jpg")}, "--input: \"notes.jpg\" is not a picture"},
        {{"--input", path("gone.jpg")}, "--input: Cannot open"},
        {{"--input", path("photo.jpg"), "--input-strength", "1.5"}, "--input-strength"},
        {{"--input-strength", "0.3"}, "--input-strength needs --input"},
    };
    for (const auto &row : refused) {
        const Outcome run = dreamloom(QStringList{"--generate", "a fox"} + row.arguments);
        EXPECT_EQ(run.exitCode, 2) << row.arguments.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains(row.message)) << run.err.toStdString();
    }

    const Outcome run = dreamloom({"--generate", "a fox in the snow", "--ratio", "9:16", "--steps", "12",
                                   "--prompt-strength", "9", "--seed", "77", "--out", path("fox.jpg")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QImage fox(path("fox.jpg"));
    // 9:16 makes the height about 1.78 times the width; the check asks only for more than 1.5
    // times, so a result 512 wide passes once it is over 768 tall.
    EXPECT_GT(fox.height(), fox.width() * 1.5) << "the 9:16 shape";
    const Outcome input = dreamloom({"--generate", "a fox", "--input", path("photo.jpg"),
                                     "--input-strength", "0.3", "--out", path("fox2.jpg")});
    ASSERT_EQ(input.exitCode, 0) << input.err.toStdString();
    const QImage fox2(path("fox2.jpg"));
    // 900 × 1200 is 3:4, so the result must be taller than wide.
    EXPECT_GT(fox2.height(), fox2.width()) << "image to image keeps the photo's shape";
}

TEST_F(HeadlessTest, EditsAPictureThroughTheScreensTools)
{
    // GIVEN a picture with an object and a mask that is black over it
    QImage picture(512, 384, QImage::Format_RGB32);
    picture.fill(QColor(70, 130, 180));
    // QRect's right and bottom are inclusive, so the loops below paint x 200 to 259 and y 150 to
    // 199, a 60 × 50 red block.
    const QRect object(200, 150, 60, 50);
    picture.setPixelColor(0, 0, Qt::white);
    for (int y = object.top(); y <= object.bottom(); ++y)
        for (int x = object.left(); x <= object.right(); ++x)
            picture.setPixelColor(x, y, QColor(220, 30, 30));
    QImage mask(picture.size(), QImage::Format_RGB32);
    mask.fill(Qt::white);
    // The mask is black over the object plus 8 pixels on each side, x 192 to 267 and y 142 to 207,
    // and white elsewhere.
    for (int y = object.top() - 8; y <= object.bottom() + 8; ++y)
        for (int x = object.left() - 8; x <= object.right() + 8; ++x)
            mask.setPixelColor(x, y, Qt::black);
    // PNG is lossless, so the mask's black and white stay exact.
    ASSERT_TRUE(picture.save(path("in.png")) && mask.save(path("mask.png")));

    // WHEN it is edited: removal, face fix, upscale
    const Outcome run = dreamloom({"--edit", path("in.png"), "--remove-mask", path("mask.png"),
                                   "--fix-face", "--upscale", "--out", path("out.jpg")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(printedPath(run.out, QStringLiteral("Wrote the picture to ")), path("out.jpg"));

    // THEN the object is gone from the four-times picture
    const QImage out(path("out.jpg"));
    // 512 × 384 times four is 2048 × 1536.
    ASSERT_EQ(out.size(), QSize(2048, 1536));
    // The object's centre, (229, 174), scaled by four is (916, 696). The object's red was 220 and
    // the background's 70, so red under 150 shows the object was removed.
    const QColor centre = out.pixelColor(object.center() * 4);
    EXPECT_LT(centre.red(), 150) << centre.name().toStdString();
}

TEST_F(HeadlessTest, EditFailuresExitWithTheMessageAndWriteNothing)
{
    const DeploymentSettings settings = DeploymentSettings::generateLocal(QString());
    // A local service with test control, so the tool endpoints can be made to fail; only the cases
    // that pass its deployment arguments use it.
    auto service = LocalService::start(settings, {.testControl = true});
    ASSERT_TRUE(service);
    const QStringList deployment = deploymentOf(*service, settings, home);
    QImage picture(64, 64, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    ASSERT_TRUE(picture.save(path("in.png")) && picture.save(path("mask.png")));
    QFile broken(path("broken.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a picture");
    broken.close();

    // One queued fault for each tool endpoint, each meant for the one case that calls it; the
    // upscale fault answers 413.
    service->queueFault(QStringLiteral("/remove_object"), {.status = 500});
    service->queueFault(QStringLiteral("/restore_face"), {.status = 500});
    service->queueFault(QStringLiteral("/enhance_image"), {.status = 413});
    const QStringList out{"--out", path("out.jpg")};
    // The first two fail on an unreadable input and the last two on the command line, and none of
    // these four pass the deployment.
    const Failure cases[] = {
        {"unreadable picture", QStringList{"--edit", path("broken.png")} + out, 1, QStringLiteral("Cannot read")},
        {"missing mask", QStringList{"--edit", path("in.png"), "--remove-mask", path("none.png")} + out, 1,
         QStringLiteral("Cannot read")},
        {"removal fails", deployment + QStringList{"--edit", path("in.png"), "--remove-mask", path("mask.png")} + out,
         1, QStringLiteral("Object remove failed!")},
        {"face fix fails", deployment + QStringList{"--edit", path("in.png"), "--fix-face"} + out, 1,
         QStringLiteral("Image fix face failed!")},
        {"upscale refused", deployment + QStringList{"--edit", path("in.png"), "--upscale"} + out, 1,
         QStringLiteral("Can't upscale image!")},
        {"no --out", {"--edit", path("in.png")}, 2, QStringLiteral("--edit needs --out")},
        {"tool without --edit", {"--fix-face"}, 2, QStringLiteral("need --edit")},
    };
    for (const Failure &c : cases) {
        expectFailure(c);
        // Checked after every case, so the case that wrote a file is the one named.
        EXPECT_FALSE(QFile::exists(path("out.jpg"))) << c.what;
    }
}

TEST_F(HeadlessTest, APictureTooLargeToUpscaleIsScaledDownFirst)
{
    QImage picture(1100, 825, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    ASSERT_TRUE(picture.save(path("in.png")));
    const Outcome run = dreamloom({"--edit", path("in.png"), "--upscale", "--out", path("out.jpg")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    // 4096 × 3072 is four times 1024 × 768. The 1100 × 825 picture, also 4:3, must first be scaled
    // down to 1024 × 768.
    EXPECT_EQ(QImageReader(path("out.jpg")).size(), QSize(4096, 3072));
}

namespace {
// A PNG of the given size with no pixel data: a header a decoder must not trust.
QByteArray headerOnlyPng(quint32 width, quint32 height)
{
    // Checksum over bytes, as each chunk ends with one over its type and data; it runs bit by bit
    // without a table.
    auto crc = [](const QByteArray &bytes) {
        quint32 c = 0xffffffff;
        for (const char byte : bytes) {
            c ^= quint8(byte);
            for (int k = 0; k < 8; ++k)
                c = (c >> 1) ^ (0xedb88320 & (0 - (c & 1)));
        }
        return ~c;
    };
    auto be32 = [](quint32 v) {
        // Big-endian: most significant byte first.
        const char bytes[] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        return QByteArray(bytes, 4);
    };
    auto chunk = [&](const QByteArray &type, const QByteArray &data) {
        // A chunk is its data length, its type and its data, followed by the checksum of type and
        // data.
        return be32(quint32(data.size())) + type + data + be32(crc(type + data));
    };
    const QByteArray header = be32(width) + be32(height) + QByteArray("\x08\x02\x00\x00\x00", 5);
    // The IDAT chunk is empty, so no pixel data backs the size the header claims.
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk("IHDR", header) + chunk("IDAT", {}) + chunk("IEND", {});
}
} // namespace

// Each run is a child process with 1 GB of address space: the picture is sized from its header
// and refused, or taken in and previewed, within it.
TEST_F(HeadlessTest, PicturesOfExtremeShapeAreRefusedOrTakenInWithinBoundedMemory)
{
    // 1 << 30 bytes, passed to each run as its address-space limit.
    constexpr rlim_t oneGigabyte = rlim_t(1) << 30;
    // headerOnly shapes are written as a bare header; taken says whether all three runs must
    // accept the picture.
    const struct Shape {
        int width, height;
        bool headerOnly, taken;
    } shapes[] = {
        {10000, 1, false, false},
        {1, 10000, false, false},
        {1, 1, false, true},
        {2000, 1, false, true}, // its preview scaled to a short side of 512 would take 4 GB
        {20000, 20000, true, false},
    };
    FakeEngine engine;
    for (const Shape &shape : shapes) {
        const QString what = QStringLiteral("%1x%2").arg(shape.width).arg(shape.height);
        // Shapes with pixels are filled and encoded through FakeEngine::png.
        QByteArray png = shape.headerOnly ? headerOnlyPng(shape.width, shape.height) : QByteArray();
        if (!shape.headerOnly) {
            QImage picture(shape.width, shape.height, QImage::Format_RGB32);
            picture.fill(Qt::darkCyan);
            png = FakeEngine::png(picture);
        }
        QFile file(path("shape.png"));
        // Requires every byte to be written.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(png) == png.size());
        file.close();
        // A refusal must name the picture's size in this form, for example "10000 x 1 pixels".
        const QString size = QStringLiteral("%1 x %2 pixels").arg(shape.width).arg(shape.height);

        const Outcome edited =
            runDreamloom(home, {"--edit", path("shape.png"), "--out", path("edited.jpg")}, {}, oneGigabyte);
        // --edit must refuse with status 1.
        EXPECT_EQ(edited.exitCode, shape.taken ? 0 : 1) << what.toStdString() << edited.err.toStdString();
        EXPECT_EQ(edited.err.contains(size), !shape.taken) << what.toStdString() << edited.err.toStdString();

        const Outcome input = runDreamloom(
            home, {"--generate", "a fox", "--input", path("shape.png"), "--out", path("input.jpg")}, {}, oneGigabyte);
        // The same file given as --input is refused as an argument, with status 2.
        EXPECT_EQ(input.exitCode, shape.taken ? 0 : 2) << what.toStdString() << input.err.toStdString();
        EXPECT_EQ(input.err.contains(size), !shape.taken) << what.toStdString() << input.err.toStdString();

        // The same PNG comes back as the engine's base64 answer, so a picture from the engine is
        // bounded too; refusing it gives status 1.
        const QJsonObject answer{{"images", QJsonArray{QString::fromLatin1(png.toBase64())}}};
        engine.set("/sdapi/v1/txt2img", {200, QJsonDocument(answer).toJson().toStdString()});
        const Outcome answered = runDreamloom(
            home, {"--backend", engine.url(), "--generate", "a fox", "--out", path("answer.jpg")}, {}, oneGigabyte);
        EXPECT_EQ(answered.exitCode, shape.taken ? 0 : 1) << what.toStdString() << answered.err.toStdString();
    }
}

TEST_F(HeadlessTest, EveryPageRendersWithoutAWarning)
{
    // The pages, as the command line names them when it refuses an unknown one.
    const Outcome refused = dreamloom({"--screenshot", path("x.png"), "--page", "nowhere"});
    const QRegularExpression list(QStringLiteral("--page takes one of (.+), not nowhere"));
    // With no match, the captured text is empty and splits into one empty name, so every check
    // below fails.
    const QStringList pages = list.match(refused.err).captured(1).split(QStringLiteral(", "));
    // Each known page must be listed; any other listed pages are rendered as well.
    for (const char *page : {"create", "styles", "discover", "your-arts", "result", "advanced",
                             "onboarding", "settings", "faq", "guides", "feedback", "rating", "edit"})
        EXPECT_TRUE(pages.contains(QLatin1String(page))) << page;

    QTemporaryDir runtime; // 0700, as the platform wants it
    QProcessEnvironment window;
    window.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    // Any Qt warning becomes fatal, so a warning fails the run's status.
    window.insert(QStringLiteral("QT_FATAL_WARNINGS"), QStringLiteral("1"));
    window.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    constexpr int atOnce = 4; // each mostly waits for its page's animations
    // Pages run in batches of four: with 13 pages the batches start at 0, 4, 8 and 12, and the
    // last holds one.
    for (qsizetype first = 0; first < pages.size(); first += atOnce) {
        std::vector<std::pair<QString, std::unique_ptr<QProcess>>> runs;
        for (qsizetype i = first; i < std::min(pages.size(), first + atOnce); ++i)
            runs.emplace_back(pages.at(i),
                              startDreamloom(home, {"--screenshot", path(pages.at(i) + ".png"),
                                                    "--page", pages.at(i)},
                                             {}, window));
        for (auto &[page, process] : runs) {
            const Outcome run = finish(*process);
            EXPECT_EQ(run.exitCode, 0) << page.toStdString() << ": " << run.err.toStdString();
            // Standard error must be entirely empty.
            EXPECT_EQ(run.err, QString()) << page.toStdString();
            // Each page must have produced a readable screenshot.
            EXPECT_FALSE(QImage(path(page + ".png")).isNull()) << page.toStdString();
        }
    }
}

TEST_F(HeadlessTest, PrintsProgressAndStopsOnSigintOrSigtermWritingNothing)
{
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        FakeEngine engine;
        engine.set("/sdapi/v1/txt2img", {200, "", true});
        const QString out = path(QStringLiteral("cancelled-%1.jpg").arg(signal));
        const auto process =
            startDreamloom(home, {"--backend", engine.url(), "--generate", "a lighthouse at dusk", "--out", out});
        QString err;
        QElapsedTimer clock;
        clock.start();
        // Standard error is read every 200 ms until a line ending in "left\n" arrives, giving up
        // after 30 s.
        while (!err.contains(QStringLiteral("left\n")) && clock.elapsed() < 30000) {
            process->waitForReadyRead(200);
            err += QString::fromUtf8(process->readAllStandardError());
        }
        // Step 8 of 20 is 40%.
        EXPECT_TRUE(err.contains(QStringLiteral("progress 40% - Step 8 of 20 - about 6 s left\n"))) << err.toStdString();
        // The time is taken before the signal, so the interrupt's delay below includes the
        // signal's handling.
        const auto sent = std::chrono::steady_clock::now();
        ::kill(pid_t(process->processId()), signal);
        const Outcome run = finish(*process);
        // Both SIGINT and SIGTERM must end with status 130.
        EXPECT_EQ(run.exitCode, 130) << run.err.toStdString();
        EXPECT_TRUE(run.err.endsWith(QStringLiteral("Cancelled.\n"))) << run.err.toStdString();
        EXPECT_FALSE(QFile::exists(out));
        // The engine must see an interrupt within 5 s, and it must have come less than 1 s after
        // the signal.
        ASSERT_TRUE(waitUntil([&] { return !engine.interrupts().empty(); }, 5000));
        EXPECT_LT(engine.interrupts().front() - sent, std::chrono::seconds(1));
    }
}

TEST_F(HeadlessTest, TheRatingCardBlursTheScreenInAnXWindowWithoutAWarning)
{
    // Under X the scene has a GPU path, and the card's blur loads (offscreen it is left out).
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";
    QTemporaryDir runtime;
    QProcessEnvironment window;
    window.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    window.insert(QStringLiteral("QT_FATAL_WARNINGS"), QStringLiteral("1"));
    window.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
    // xvfb-run -a picks a free display, and the server gets a 1280 × 1024 screen at 24-bit depth.
    const QStringList xvfb{"xvfb-run", "-a", "-s", "-screen 0 1280x1024x24"};
    // No address-space limit; the run is wrapped in xvfb-run.
    const Outcome run = finish(*startDreamloom(home, {"--screenshot", path("rating.png"), "--page", "rating"},
                                               {}, window, RLIM_INFINITY, xvfb));
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    // Any warning would appear here and, being fatal, in the status too.
    EXPECT_EQ(run.err, QString());
    EXPECT_FALSE(QImage(path("rating.png")).isNull());
}
