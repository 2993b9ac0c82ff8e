// The road of one picture through the app's window, headless, against the local service:
// home -> prompt -> Generate -> the picture -> "Done" -> "Save" -> the project in "data.json".
#include "appwindow.h"
#include "eventloop.h"
#include "quickui.h"
#include "returninguser.h"
#include "historystore.h"
#include "localservice.h"
#include "modelmanager.h"
#include "preferencesstore.h"
#include "result.h"
#include "stablediffusion.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
// Waits for a visible item of that name and taps it.
bool tapWhenShown(QQuickWindow *window, const char *name)
{
    QQuickItem *item = nullptr;
    if (!waitUntil([&] { return (item = find(window, name)) && item->opacity() == 1; }, 10000))
        return false;
    tap(window, item);
    return true;
}
} // namespace

TEST(ResultUi, OnePictureFromPromptToTheSavedHistory)
{
    // GIVEN the app with its history in a fresh folder and the local service on loopback
    QTemporaryDir data;
    auto preferences = std::make_shared<SettingsPreferencesStore>(data.filePath("preferences.json"));
    auto store = std::make_shared<HistoryStore>(data.filePath("Dreamloom"), preferences,
                                                [] { return QList<Constants::ThemePtr>(); });
    ModelManager::setDefaultPersistence(store);
    DeploymentSettings settings = DeploymentSettings::generateLocal(QString());
    auto service = LocalService::start(settings);
    ASSERT_TRUE(service);
    settings.configHost = service->baseUrl();
    StableDiffusion::shared().configure(settings);
    StableDiffusion::shared().discoverHosts();
    ASSERT_TRUE(waitUntil([&] { return StableDiffusion::shared().hostURL == service->baseUrl(); }));

    startAsReturningUser();
    QQmlApplicationEngine engine;
    QQuickWindow *window = AppWindow::load(engine);
    ASSERT_TRUE(window);
    window->requestActivate();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // WHEN a prompt is typed and Generate tapped
    ASSERT_TRUE(tapWhenShown(window, "promptInput"));
    for (char c : QByteArrayLiteral("a lighthouse at dusk"))
        QTest::keyClick(window, c);
    ASSERT_TRUE(tapWhenShown(window, "generateButton"));

    // THEN the result screen shows the picture, revealed out of its blur
    QQuickItem *page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = find(window, "resultPage")) != nullptr; }));
    auto *result = page->property("controller").value<Result *>();
    ASSERT_TRUE(result);
    const ProjectPtr project = result->project();
    ASSERT_TRUE(waitUntil([&] {
        return result->state() == Result::State::Showing && result->blurRadius() == 0;
    }, 15000));
    EXPECT_EQ(result->promptText(), "a lighthouse at dusk");
    EXPECT_EQ(result->sizeText(), "512x512");

    // WHEN "Done", then "Save" on the card
    ASSERT_TRUE(tapWhenShown(window, "doneButton"));
    ASSERT_TRUE(waitUntil([&] { return result->alerts()->top() != nullptr; }));
    QTest::qWait(350); // the card's show animation
    ASSERT_TRUE(tapWhenShown(window, "choice_Save"));

    // THEN the screen leaves and the project is in "data.json" with its pictures
    ASSERT_TRUE(waitUntil([&] { return find(window, "homePage") != nullptr; }));
    ModelManager::shared().waitForSaves();
    QFile file(store->historyFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray json = file.readAll();
    EXPECT_TRUE(json.contains(project->id.toUtf8()));
    const ModelPtr generation = project->currentModel();
    ASSERT_TRUE(generation->imageOutputName && generation->imageOutputPreviewName);
    for (const QString &name : {*generation->imageOutputName, *generation->imageOutputPreviewName}) {
        EXPECT_TRUE(json.contains(name.toUtf8())) << name.toStdString();
        EXPECT_FALSE(QImage(QDir(store->imageDirectory()).filePath(name)).isNull()) << name.toStdString();
    }
}
