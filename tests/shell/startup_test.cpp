// Start-up: the command line, the deployment file or the embedded service, the launch steps
// and every window connection, against the real local service on loopback.
#include "appdelegate.h"
#include "appoptions.h"
#include "appservices.h"
#include "eventloop.h"
#include "launchservices.h"
#include "localservice.h"
#include "networkopera.h"
#include "preferencesstore.h"
#include "scenedelegate.h"
#include "stablediffusion.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

namespace {
// Counts the monitor's starts; reports a connected path at once.
class CountingPathMonitor : public PathMonitor {
public:
    // Keeps a reference to a counter owned by the test, which must outlive the monitor.
    explicit CountingPathMonitor(std::atomic<int> &starts) : m_starts(starts) {}
    void start(Handler handler) override
    {
        // Counts, then calls the handler synchronously with a connected wired path, so
        // connectivity can be checked right after start.
        ++m_starts;
        handler(NetworkPath{true, {InterfaceKind::wiredEthernet}});
    }

private:
    std::atomic<int> &m_starts;
};

QString writeFile(const QTemporaryDir &dir, const QByteArray &content)
{
    // The file name is always the same, and Truncate makes each call replace the previous case's
    // file.
    const QString path = dir.filePath(QStringLiteral("deployment.json"));
    QFile file(path);
    // A failed open is recorded, and the path is still returned.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    return path;
}
} // namespace

// The program name is prepended as argv[0]; validity must agree with whether an error was written.
TEST(Startup, CommandLine)
{
    struct Case {
        QStringList arguments;
        bool valid;
    } cases[] = {
        {{}, true},
        {{"--generate", "a lighthouse", "--out", "x.jpg", "--save"}, true},
        {{"--deployment", "d.json", "--device", "tablet"}, true},
        {{"--backend", "http://127.0.0.1:7860", "--generate", "a lighthouse"}, true},
        {{"--backend", "http://127.0.0.1:7860", "--deployment", "d.json"}, false},
        {{"--out", "x.jpg"}, false},
        {{"--save"}, false},
        {{"--generate"}, false},
        {{"--device", "watch"}, false},
        {{"--frobnicate"}, false},
        {{"stray"}, false},
        {{"--screenshot", "s.png", "--page", "your-arts"}, true},
        {{"--screenshot", "s.png", "--page", "nowhere"}, false},
        {{"--page", "create"}, false},
    };
    for (const Case &c : cases) {
        QString error;
        const auto options = AppOptions::parse(QStringList{"dreamloom"} + c.arguments, &error);
        EXPECT_EQ(options.has_value(), c.valid) << c.arguments.join(' ').toStdString();
        EXPECT_EQ(error.isEmpty(), c.valid) << error.toStdString();
    }
    // One valid line is then parsed again to check the fields it fills in.
    QString error;
    const auto options = AppOptions::parse(
        {"dreamloom", "--generate", "a lighthouse", "--out", "x.jpg", "--save"}, &error);
    ASSERT_TRUE(options);
    EXPECT_EQ(options->generatePrompt, QStringLiteral("a lighthouse"));
    EXPECT_EQ(options->outFile, QStringLiteral("x.jpg"));
    EXPECT_TRUE(options->save);
}

// Each case breaks one field of an otherwise valid file, by removing it or giving it a wrong value
// or type; the error must name that field and contain none of the three keys.
TEST(Startup, DeploymentFileIsRefusedNamingTheFieldAndNeverAKey)
{
    QTemporaryDir dir;
    // generateLocal yields complete, valid settings, and sound is their JSON, copied per case so
    // only one field is broken at a time.
    const DeploymentSettings good = DeploymentSettings::generateLocal(QStringLiteral("https://config.invalid"));
    const QJsonObject sound = QJsonDocument::fromJson(good.toJson()).object();
    struct Case {
        const char *field;
        QJsonValue value; // undefined: the field is left out
    } cases[] = {
        {"configHost", QJsonValue(QJsonValue::Undefined)},
        {"configHost", QStringLiteral("ftp://config.invalid")},
        {"configHost", QStringLiteral("config.invalid")},
        {"generationKey", QStringLiteral("abc")},
        {"enhancementKey", QJsonValue(QJsonValue::Undefined)},
        {"jti", QStringLiteral("toolong1234")},
        {"attestationKey", QJsonValue(42)},
    };
    for (const Case &c : cases) {
        QJsonObject broken = sound;
        if (c.value.isUndefined())
            broken.remove(QLatin1String(c.field));
        else
            broken.insert(QLatin1String(c.field), c.value);
        QString error;
        const auto services =
            AppServices::start(writeFile(dir, QJsonDocument(broken).toJson()), &error);
        EXPECT_FALSE(services) << c.field;
        EXPECT_TRUE(error.contains(QLatin1String(c.field))) << error.toStdString();
        // The keys are compared as Latin-1 text against the error message.
        for (const QByteArray &key : {good.generationKey, good.enhancementKey, good.attestationKey})
            EXPECT_FALSE(error.contains(QString::fromLatin1(key))) << "a key in: " << c.field;
    }

    QString error;
    const auto services = AppServices::start(writeFile(dir, good.toJson()), &error);
    ASSERT_TRUE(services) << error.toStdString();
    // A start from a deployment file runs no embedded local service, and the settings come back as
    // written.
    EXPECT_EQ(services->localService(), nullptr);
    EXPECT_EQ(services->settings().configHost, good.configHost);
    EXPECT_EQ(services->settings().generationKey, good.generationKey);

    EXPECT_FALSE(AppServices::start(dir.filePath(QStringLiteral("missing.json")), &error));
    // An endless file is refused after its first 64 KiB, not read until memory runs out.
    EXPECT_FALSE(AppServices::start(QStringLiteral("/dev/zero"), &error));
    // The message names the size limit that stopped the read.
    EXPECT_TRUE(error.contains(QStringLiteral("larger than 64 KiB"))) << error.toStdString();
}

TEST(Startup, LaunchAndEveryWindowConnectionDiscoverAndStartTheMonitor)
{
    QString error;
    // With no deployment file, the embedded local service is started; once the backends are
    // attached, the settings point at its base URL with a 64-character generation key.
    const auto services = AppServices::start(std::nullopt, &error);
    ASSERT_TRUE(services) << error.toStdString();
    ASSERT_TRUE(services->attach(linkedBackends(), &error)) << error.toStdString();
    LocalService &local = *services->localService();
    EXPECT_EQ(services->settings().configHost, local.baseUrl());
    EXPECT_EQ(services->settings().generationKey.size(), 64);

    QTemporaryDir dir;
    SettingsPreferencesStore preferences(dir.filePath(QStringLiteral("preferences.json")));
    // The flag is preset, and it is still true after launch.
    preferences.setValue(QStringLiteral("ev"), true); // set by an earlier launch: kept, not written again
    StableDiffusion service;
    // Declared before network, so the counter outlives the monitor that holds a reference to it.
    std::atomic<int> monitorStarts = 0;
    NetworkOpera network(std::make_unique<CountingPathMonitor>(monitorStarts));
    LaunchServices launch;
    const QString discovery = QStringLiteral("/endpoint/dreamloom/");

    AppDelegate delegate(services->settings(), services->httpClient(), preferences, service, network,
                         launch);
    // Launch runs the analytics and social steps in that order, starts the monitor once, and
    // reports connected at once through CountingPathMonitor.
    EXPECT_TRUE(delegate.didFinishLaunching({}));
    EXPECT_TRUE(preferences.flag(QStringLiteral("ev")));
    EXPECT_EQ(launch.calls(), (QStringList{"analytics.configure", "social.launch"}));
    EXPECT_EQ(monitorStarts, 1);
    EXPECT_TRUE(network.isConnected());
    // Discovery is asynchronous: the host is polled until it becomes the local base URL, and the
    // local service must then have seen one discovery request.
    ASSERT_TRUE(waitUntil([&] { return service.hostURL == local.baseUrl(); }));
    EXPECT_EQ(local.requestCount(discovery), 1);

    SceneDelegate scene(service, network, launch);
    // Each connection rediscovers and restarts the monitor, so both counts go from 1 to 3.
    scene.sceneWillConnect();
    scene.sceneWillConnect();
    EXPECT_TRUE(waitUntil([&] { return local.requestCount(discovery) == 3; }));
    EXPECT_EQ(monitorStarts, 3);

    // An empty list and a list holding an empty URL add no launch calls, so there are still two.
    scene.openUrlContexts({});
    scene.openUrlContexts({QUrl()});
    EXPECT_EQ(launch.calls().size(), 2) << "no URL does nothing";
    scene.openUrlContexts({QUrl(QStringLiteral("dreamloom://open")), QUrl(QStringLiteral("x://y"))});
    EXPECT_EQ(launch.calls().last(), QStringLiteral("social.openUrl dreamloom://open"));
}

// A request sent before the backends are attached is held; a loader that succeeds gets it
// answered, while one that fails still ends it with no response and no local service.
TEST(Startup, RequestsBeforeTheBackendsWaitForThemOrEndWhenTheyCannotBeLoaded)
{
    struct Case {
        const char *what;
        AppServices::BackendsLoader load;
        bool answered;
    };
    const Case cases[] = {
        {"loaded", [](QString *) { return &linkedBackends(); }, true},
        {"not loaded",
         [](QString *error) {
             *error = QStringLiteral("no module");
             // The cast gives this lambda the same return type as the loader that succeeds.
             return static_cast<const Backends *>(nullptr);
         },
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const auto services = AppServices::start(std::nullopt, &error);
        ASSERT_TRUE(services) << error.toStdString();
        // Sent before the backends are there: the client holds it.
        bool reported = false;
        std::optional<HttpResponse> response;
        services->httpClient()->send(
            {HttpRequest::Method::Get, services->settings().configHost + "/endpoint/dreamloom/"},
            nullptr, [&](std::optional<HttpResponse> r) {
                reported = true;
                response = std::move(r);
            });
        // Attaching happens in the background, so the held request is answered or ended only
        // later.
        services->attachInBackground(c.load);
        ASSERT_TRUE(waitUntil([&] { return reported; }));
        EXPECT_EQ(response.has_value(), c.answered);
        EXPECT_EQ(services->localService() != nullptr, c.answered);
        if (c.answered) {
            // The discovery answer's body is the config host itself, as UTF-8.
            EXPECT_EQ(response->body, services->settings().configHost.toUtf8());
        }
    }
}
