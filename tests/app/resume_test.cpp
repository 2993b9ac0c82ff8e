// Requests kept in the journal as the dreamloom executable meets them: a process killed at each
// step of a request, a service out of reach, and `--resume` in one process or two at once, all
// against the local service on loopback.
#include "deploymentsettings.h"
#include "dreamloomrun.h"
#include "eventloop.h"
#include "freeport.h"
#include "localservice.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <csignal>
#include <gtest/gtest.h>

namespace {
QStringList savedPaths(const QString &out)
{
    QStringList paths;
    static const QRegularExpression line(QStringLiteral("^Saved into the history: (.+)$"),
                                         QRegularExpression::MultilineOption);
    for (auto it = line.globalMatch(out); it.hasNext();)
        paths.append(it.next().captured(1));
    return paths;
}

bool isJpeg(const QString &file)
{
    QImageReader reader(file);
    return reader.format() == "jpeg" && !reader.read().isNull();
}

const QString kept = QStringLiteral("The request is kept: dreamloom --resume sends it again.");

class ResumeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        service = LocalService::start(settings, {.testControl = true});
        ASSERT_TRUE(service);
        deployment = writeDeployment(QStringLiteral("live.json"), service->baseUrl());
    }

    QStringList writeDeployment(const QString &name, const QString &configHost)
    {
        DeploymentSettings written = settings;
        written.configHost = configHost;
        QFile file(home.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(written.toJson());
        return {QStringLiteral("--deployment"), file.fileName()};
    }

    QString dataDirectory() const { return home.filePath(QStringLiteral("Documents/Dreamloom")); }
    QStringList journalFiles() const { return QDir(dataDirectory() + "/Journal").entryList(QDir::Files | QDir::Hidden); }
    QJsonObject onlyEntry() const
    {
        const QStringList entries = QDir(dataDirectory() + "/Journal").entryList({"*.json"});
        EXPECT_EQ(entries.size(), 1) << entries.join(' ').toStdString();
        QFile file(dataDirectory() + "/Journal/" + entries.value(0));
        return file.open(QIODevice::ReadOnly) ? QJsonDocument::fromJson(file.readAll()).object() : QJsonObject();
    }
    // How many projects of the history file hold a generation with this prompt.
    int projectsWith(const QString &prompt) const
    {
        QFile file(dataDirectory() + "/data.json");
        if (!file.open(QIODevice::ReadOnly))
            return 0;
        int found = 0;
        for (const QJsonValue &project : QJsonDocument::fromJson(file.readAll()).array())
            for (const QJsonValue &model : project.toObject().value("models").toArray())
                found += model.toObject().value("prompt").toString() == prompt ? 1 : 0;
        return found;
    }
    int sent() const { return service->requestCount(QStringLiteral("/txt2img")); }
    // Runs --resume and checks that it saved one picture, a JPEG, and its project once; the path.
    QString resumeSavesOnce(const QString &prompt)
    {
        const Outcome resumed = runDreamloom(home, deployment + QStringList{"--resume"});
        EXPECT_EQ(resumed.exitCode, 0) << resumed.err.toStdString();
        const QStringList saved = savedPaths(resumed.out);
        EXPECT_EQ(saved.size(), 1) << resumed.out.toStdString();
        EXPECT_TRUE(isJpeg(saved.value(0)));
        EXPECT_EQ(projectsWith(prompt), 1);
        return saved.value(0);
    }
    // The helper that keeps a request and kills itself at step.
    void killedAt(const char *step, const QString &prompt)
    {
        QProcess requester;
        requester.start(QStringLiteral(JOURNAL_REQUESTER), {step, dataDirectory(), deployment.at(1), prompt});
        ASSERT_TRUE(requester.waitForFinished(30000));
        ASSERT_EQ(requester.exitStatus(), QProcess::CrashExit) << requester.readAllStandardError().toStdString();
    }

    QTemporaryDir home;
    const DeploymentSettings settings = DeploymentSettings::generateLocal(QString());
    std::unique_ptr<LocalService> service;
    QStringList deployment;
};
} // namespace

// Killed before the request left, while it waited for the service, after its picture came and
// after the history had it: the relaunch ends with the picture in its project exactly once,
// sending the request again (with the seed it had) only when no picture came.
TEST_F(ResumeTest, KilledAtEachStepTheRelaunchStoresThePictureOnce)
{
    const struct Step {
        const char *name;
        bool sentAgain;
    } steps[] = {{"before-send", true}, {"waiting", true}, {"answered", false}, {"stored", false}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const QString prompt = QStringLiteral("a harbour, %1").arg(step.name);
        if (QLatin1String(step.name) == QLatin1String("waiting")) {
            // The executable itself, killed while the service holds its request.
            service->queueFault(QStringLiteral("/txt2img"), {.delayMs = 4000});
            const int before = sent();
            const auto run = startDreamloom(home, deployment + QStringList{"--generate", prompt, "--save"});
            ASSERT_TRUE(waitUntil([&] { return sent() > before; }, 30000));
            ::kill(pid_t(run->processId()), SIGKILL);
            ASSERT_TRUE(run->waitForFinished(10000));
        } else {
            ASSERT_NO_FATAL_FAILURE(killedAt(step.name, prompt));
        }
        const QJsonValue seed = onlyEntry().value("parameters").toObject().value("seed");
        ASSERT_TRUE(seed.isDouble());

        const int before = sent();
        resumeSavesOnce(prompt);
        EXPECT_EQ(sent() - before, step.sentAgain ? 1 : 0);
        if (step.sentAgain) {
            EXPECT_EQ(service->lastParameters(QStringLiteral("/txt2img")).value("seed"), seed);
        }
        EXPECT_TRUE(journalFiles().isEmpty()) << journalFiles().join(' ').toStdString();
    }
}

// Killed while its upscale or object removal was on its way, and after its picture came: the
// relaunch stores that picture in its project exactly once, with its step noted, sending it
// again (the removal with its mask) only when it had not come, and never generating again.
TEST_F(ResumeTest, AKeptUpscaleOrEditEndsInItsProjectOnce)
{
    const struct Step {
        const char *name;
        const char *route;
        QSize size;
        const char *laterStep;
        bool sentAgain;
    } steps[] = {
        {"upscaling", "/enhance_image", {2048, 2048}, "upscaled x4 to 2048x2048", true},
        {"upscaled", "/enhance_image", {2048, 2048}, "upscaled x4 to 2048x2048", false},
        {"removing", "/remove_object", {512, 512}, "object removed", true},
        {"removed", "/remove_object", {512, 512}, "object removed", false},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        const QString prompt = QStringLiteral("a lantern, %1").arg(step.name);
        ASSERT_NO_FATAL_FAILURE(killedAt(step.name, prompt));
        const int later = service->requestCount(step.route);

        const int before = sent();
        EXPECT_EQ(QImageReader(resumeSavesOnce(prompt)).size(), step.size);
        EXPECT_EQ(sent(), before);
        EXPECT_EQ(service->requestCount(step.route) - later, step.sentAgain ? 1 : 0);
        EXPECT_TRUE(journalFiles().isEmpty()) << journalFiles().join(' ').toStdString();
        if (step.sentAgain && QLatin1String(step.route) == QLatin1String("/remove_object")) {
            // The mask went again as kept: black over the object only.
            const QImage mask = QImage::fromData(service->lastParts(step.route).value("mask"));
            ASSERT_FALSE(mask.isNull());
            EXPECT_LT(qGray(mask.pixel(mask.width() * 5 / 8, mask.height() * 5 / 8)), 60);
            EXPECT_GT(qGray(mask.pixel(mask.width() / 4, mask.height() / 4)), 200);
        }

        QFile history(dataDirectory() + "/data.json");
        ASSERT_TRUE(history.open(QIODevice::ReadOnly));
        for (const QJsonValue &project : QJsonDocument::fromJson(history.readAll()).array()) {
            const QJsonObject model = project.toObject().value("models").toArray().first().toObject();
            if (model.value("prompt").toString() == prompt) {
                EXPECT_EQ(model.value("later_steps").toArray(), QJsonArray{step.laterStep});
            }
        }
    }
}

// Out of reach, a request to save fails as before and is kept; one the service refuses is not.
// A resume that cannot reach the service keeps them all; two resumes at once send each once.
TEST_F(ResumeTest, UnreachableRequestsAreKeptAndTwoResumesSendEachOnce)
{
    const QStringList unreachable =
        writeDeployment(QStringLiteral("gone.json"), QStringLiteral("http://127.0.0.1:%1").arg(freePort()));
    const QStringList prompts{"a kept fox", "a kept owl", "a kept hare"};
    for (const QString &prompt : prompts) {
        const Outcome run = runDreamloom(home, unreachable + QStringList{"--generate", prompt, "--save"});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_TRUE(run.err.contains(kept)) << run.err.toStdString();
    }
    const Outcome withheld = runDreamloom(home, deployment + QStringList{"--generate", "a nude lighthouse", "--save"});
    EXPECT_EQ(withheld.exitCode, 1);
    EXPECT_TRUE(withheld.err.contains(QStringLiteral("NSFW"))) << withheld.err.toStdString();
    EXPECT_FALSE(withheld.err.contains(kept));
    const QStringList entries = QDir(dataDirectory() + "/Journal").entryList({"*.json"});
    ASSERT_EQ(entries.size(), 3) << entries.join(' ').toStdString();

    const Outcome offline = runDreamloom(home, unreachable + QStringList{"--resume"});
    EXPECT_EQ(offline.exitCode, 1);
    EXPECT_EQ(offline.err.count(QStringLiteral("it stays kept")), 3) << offline.err.toStdString();
    EXPECT_EQ(QDir(dataDirectory() + "/Journal").entryList({"*.json"}), entries);

    // Each answer takes a while, so that the two resumes overlap.
    service->queueFault(QStringLiteral("/txt2img"), {.delayMs = 400}, 3);
    const int before = sent();
    auto first = startDreamloom(home, deployment + QStringList{"--resume"});
    auto second = startDreamloom(home, deployment + QStringList{"--resume"});
    const Outcome one = finish(*first);
    const Outcome two = finish(*second);
    EXPECT_EQ(one.exitCode, 0) << one.err.toStdString();
    EXPECT_EQ(two.exitCode, 0) << two.err.toStdString();
    QStringList saved = savedPaths(one.out) + savedPaths(two.out);
    saved.removeDuplicates();
    EXPECT_EQ(saved.size(), 3) << (one.out + two.out).toStdString();
    EXPECT_EQ(sent() - before, 3);
    for (const QString &prompt : prompts)
        EXPECT_EQ(projectsWith(prompt), 1) << prompt.toStdString();
    EXPECT_TRUE(journalFiles().isEmpty()) << journalFiles().join(' ').toStdString();

    const Outcome nothing = runDreamloom(home, deployment + QStringList{"--resume"});
    EXPECT_EQ(nothing.exitCode, 0);
    EXPECT_TRUE(nothing.out.contains(QStringLiteral("No request is kept."))) << nothing.out.toStdString();
}

// An entry that cannot be read is moved aside with its files and reported by the first resume
// only; the command line takes --resume alone.
TEST_F(ResumeTest, AnUnreadableEntryIsMovedAsideOnceAndResumeTakesNoJob)
{
    const QString id = QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0");
    ASSERT_TRUE(QDir().mkpath(dataDirectory() + "/Journal"));
    for (const QString &name : {id + ".json", id + "_input.jpeg"}) {
        QFile file(dataDirectory() + "/Journal/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"version\": 1, \"project\": ");
    }
    const Outcome first = runDreamloom(home, deployment + QStringList{"--resume"});
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    const QRegularExpression moved(QStringLiteral("A kept request cannot be read and was moved to (.+)\n"));
    const QString aside = moved.match(first.err).captured(1);
    ASSERT_FALSE(aside.isEmpty()) << first.err.toStdString();
    EXPECT_EQ(QDir(aside).entryList(QDir::Files), (QStringList{id + ".json", id + "_input.jpeg"}));
    const Outcome second = runDreamloom(home, deployment + QStringList{"--resume"});
    EXPECT_EQ(second.exitCode, 0);
    EXPECT_FALSE(second.err.contains(QStringLiteral("cannot be read"))) << second.err.toStdString();

    for (const QStringList &job : {QStringList{"--generate", "x"}, QStringList{"--save"}, QStringList{"--out", "x.jpg"}}) {
        const Outcome refused = runDreamloom(home, QStringList{"--resume"} + job);
        EXPECT_EQ(refused.exitCode, 2) << job.join(' ').toStdString();
        EXPECT_TRUE(refused.err.contains(QStringLiteral("--resume takes only"))) << refused.err.toStdString();
    }
}
