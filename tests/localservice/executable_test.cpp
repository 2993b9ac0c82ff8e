// The dreamloom-service executable: start-up line, settings checks, clean stop on a signal.
#include "deploymentsettings.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

namespace {
// Returns the full path for use as a --settings argument; the QFile closes when it leaves scope,
// so the content is on disk before any process is started with it.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &content)
{
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(content);
    return file.fileName();
}
// Round-trips the settings through JSON and sets or replaces "backend", so a test can put a
// backend of any shape, such as a numeric url, into otherwise valid settings.
QByteArray withBackend(const DeploymentSettings &settings, const QJsonObject &backend)
{
    QJsonObject object = QJsonDocument::fromJson(settings.toJson()).object();
    object.insert("backend", backend);
    return QJsonDocument(object).toJson();
}
} // namespace

TEST(ServiceExecutableTest, PrintsItsBaseServesAndStopsOnSigterm)
{
    QTemporaryDir dir;
    const DeploymentSettings settings = DeploymentSettings::generateLocal(QStringLiteral("http://127.0.0.1"));
    QProcess process;
    // Port 0 leaves the choice of port to the executable, so the test learns the address only from
    // the first line the process prints.
    process.start(QStringLiteral(DREAMLOOM_SERVICE_EXECUTABLE),
                  {"--host", "127.0.0.1", "--port", "0", "--settings", writeFile(dir, "settings.json", settings.toJson())});
    ASSERT_TRUE(process.waitForReadyRead(10000));
    const QString base = QString::fromUtf8(process.readLine()).trimmed();
    ASSERT_TRUE(base.startsWith("http://127.0.0.1:")) << base.toStdString();

    httplib::Client client(base.toStdString());
    const auto answer = client.Get("/endpoint/dreamloom/");
    ASSERT_TRUE(answer);
    // The configuration endpoint answers with the same base the process printed at start-up.
    EXPECT_EQ(QString::fromStdString(answer->body), base);
    EXPECT_EQ(client.Post("/_test/reset", "", "application/json")->status, 404); // no --test-control

    ::kill(pid_t(process.processId()), SIGTERM);
    // Exit code 0 with a normal exit after SIGTERM shows the process ended its own run on the
    // signal rather than being killed by it.
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
    const QByteArray output = process.readAll() + process.readAllStandardError();
    // None of the three secret keys may appear in anything the process wrote to stdout or stderr.
    for (const QByteArray &key : {settings.generationKey, settings.enhancementKey, settings.attestationKey})
        EXPECT_FALSE(output.contains(key));
}

TEST(ServiceExecutableTest, RefusesMissingOrMalformedSettingsNamingTheField)
{
    QTemporaryDir dir;
    DeploymentSettings settings = DeploymentSettings::generateLocal(QStringLiteral("http://127.0.0.1"));
    const DeploymentSettings valid = settings;
    const QByteArray secretKey = settings.generationKey;
    settings.enhancementKey = "ABC" + secretKey.mid(3); // upper-case: not a valid key
    struct Case {
        const char *name;
        QStringList arguments;
        QString expected;
    };
    // The last two cases reuse valid.json, which the "bad --backend" entry writes while this list
    // is built, so that entry must stay before them.
    const std::vector<Case> cases{
        {"no settings", {"--port", "0"}, "--settings"},
        {"missing file", {"--settings", dir.filePath("none.json")}, "cannot read"},
        {"not JSON", {"--settings", writeFile(dir, "bad.json", "{oops")}, "not a JSON object"},
        {"bad key", {"--settings", writeFile(dir, "key.json", settings.toJson())}, "enhancementKey"},
        {"bad backend", {"--settings", writeFile(dir, "backend.json", withBackend(valid, QJsonObject{{"url", 7860}}))},
         "backend.url"},
        {"bad --backend", {"--settings", writeFile(dir, "valid.json", valid.toJson()), "--backend", "127.0.0.1:7860"},
         "backend address"},
        {"bad --announce", {"--settings", dir.filePath("valid.json"), "--announce", "http://front/path"}, "--announce"},
        {"bad --slots", {"--settings", dir.filePath("valid.json"), "--slots", "0"}, "--slots"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QProcess process;
        process.start(QStringLiteral(DREAMLOOM_SERVICE_EXECUTABLE), c.arguments);
        // Every bad start must end the process by itself within 10 s; a process that starts
        // serving fails here.
        ASSERT_TRUE(process.waitForFinished(10000));
        EXPECT_NE(process.exitCode(), 0);
        const QByteArray errors = process.readAllStandardError();
        EXPECT_TRUE(errors.contains(c.expected.toUtf8())) << errors.toStdString();
        // Rejecting the malformed key must not echo it: the shared tail of the key stays out of
        // the error text.
        EXPECT_FALSE(errors.contains(secretKey.mid(3)));
    }
}
