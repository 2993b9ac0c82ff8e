// The road of one picture through the app's window, headless, against the local service:
// home -> prompt -> Generate -> the picture -> Again -> "Done" -> "Save" -> the project in
// "data.json"; double clicks start one request, and faded-out controls take no clicks.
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
// Whether the item and everything around it have finished fading in (the tool bars slide
// in together with their fade).
bool fullyShown(const QQuickItem *item)
{
    for (; item; item = item->parentItem())
        if (item->opacity() != 1)
            return false;
    return true;
}

// Waits for a visible item of that name that has finished fading in.
QQuickItem *shownItem(QQuickWindow *window, const char *name)
{
    QQuickItem *item = nullptr;
    waitUntil([&] { return (item = find(window, name)) && fullyShown(item); }, 10000);
    return item;
}

bool tapWhenShown(QQuickWindow *window, const char *name)
{
    QQuickItem *item = shownItem(window, name);
    if (item)
        tap(window, item);
    return item;
}

bool doubleClickWhenShown(QQuickWindow *window, const char *name)
{
    QQuickItem *item = shownItem(window, name);
    if (item)
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier,
                           item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    return item;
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
    auto service = LocalService::start(settings, {.testControl = true});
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

    // WHEN a prompt is typed and Generate double-clicked
    ASSERT_TRUE(tapWhenShown(window, "promptInput"));
    for (char c : QByteArrayLiteral("a lighthouse at dusk"))
        QTest::keyClick(window, c);
    ASSERT_TRUE(doubleClickWhenShown(window, "generateButton"));

    // THEN one result screen asks once and shows the picture, revealed out of its blur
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
    EXPECT_EQ(service->requestCount("/txt2img"), 1);
    EXPECT_EQ(find(window, "navigation")->property("depth").toInt(), 2);

    // WHEN "Again" is double-clicked and, while the new picture is on its way, the faded-out
    // strip is clicked where the first generation's thumbnail sits
    service->queueFault("/txt2img", {.delayMs = 1500});
    ASSERT_TRUE(doubleClickWhenShown(window, "againButton"));
    ASSERT_EQ(project->re_generate.size(), 2);
    const ModelPtr pending = project->currentModel();
    QQuickItem *strip = find(window, "regenerationStrip");
    ASSERT_TRUE(strip);
    const qreal thumb = strip->height();
    const QPointF second(thumb + 10 + thumb / 2, thumb / 2);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, strip->mapToScene(second).toPoint());

    // THEN the click changed nothing, and one request brought the new picture
    EXPECT_EQ(project->index, 0);
    EXPECT_TRUE(project->currentModel() == pending);
    ASSERT_TRUE(waitUntil([&] { return result->state() == Result::State::Showing; }, 15000));
    EXPECT_EQ(service->requestCount("/txt2img"), 2);
    EXPECT_TRUE(pending->imageOutput().has_value());

    // WHEN "Done"
    ASSERT_TRUE(waitUntil([&] { return result->blurRadius() == 0; }));
    ASSERT_TRUE(tapWhenShown(window, "doneButton"));
    // THEN the card enters from 0.8 of its size rather than appearing at once
    QQuickItem *card = find(window, "alertCard");
    ASSERT_TRUE(card);
    EXPECT_LT(card->scale(), 1);
    // WHEN "Save" on the card
    ASSERT_TRUE(waitUntil([&] { return card->scale() == 1; }));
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
