// The road of one picture through the app's window, headless, against the local service:
// home -> prompt -> Generate -> the picture -> Again -> "Done" -> "Save" -> the project in
// "data.json"; double clicks start one request, and faded-out controls take no clicks. The
// reveal of a picture moves nothing on the screen.
#include "localserviceapp.h"
#include "quickui.h"
#include "result.h"
#include "returninguser.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

namespace {
bool doubleClickWhenShown(QQuickWindow *window, const char *name)
{
    QQuickItem *item = shownItem(window, name);
    if (item)
        QTest::mouseDClick(window, Qt::LeftButton, Qt::NoModifier,
                           item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    return item;
}

// Where the picture and its prompt stand in the window.
QList<QRectF> layoutOf(QQuickWindow *window)
{
    QList<QRectF> rects;
    for (const char *name : {"picture", "promptLabel", "regenerationStrip"}) {
        const QQuickItem *item = find(window, name);
        rects.append(item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF());
    }
    return rects;
}
} // namespace

TEST(ResultUi, OnePictureFromPromptToTheSavedHistory)
{
    // GIVEN the app with its history in a fresh folder and the local service on loopback
    LocalServiceApp app;
    ASSERT_TRUE(app.start({.testControl = true}));
    startAsReturningUser();
    QQmlApplicationEngine engine;
    QQuickWindow *window = activeAppWindow(engine);
    ASSERT_TRUE(window);

    // WHEN a prompt is typed and Generate double-clicked
    ASSERT_TRUE(tapWhenShown(window, "promptInput"));
    typeInto(window, find(window, "promptInput"), "a lighthouse at dusk");
    ASSERT_TRUE(doubleClickWhenShown(window, "generateButton"));

    // THEN one result screen asks once and shows the picture, revealed out of its blur
    Result *result = pageController<Result>(window, "resultPage");
    ASSERT_TRUE(result);
    const ProjectPtr project = result->project();
    ASSERT_TRUE(waitUntil([&] {
        return result->state() == Result::State::Showing && result->blurRadius() == 0;
    }, 15000));
    EXPECT_EQ(result->promptText(), "a lighthouse at dusk");
    EXPECT_EQ(result->sizeText(), "512x512");
    EXPECT_EQ(app.service->requestCount("/txt2img"), 1);
    EXPECT_EQ(find(window, "navigation")->property("depth").toInt(), 2);

    // WHEN "Again" is double-clicked and, while the new picture is on its way, the faded-out
    // strip is clicked where the first generation's thumbnail sits
    app.service->queueFault("/txt2img", {.delayMs = 1500});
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
    EXPECT_EQ(app.service->requestCount("/txt2img"), 2);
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
    QFile file(app.store->historyFilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray json = file.readAll();
    EXPECT_TRUE(json.contains(project->id.toUtf8()));
    const ModelPtr generation = project->currentModel();
    ASSERT_TRUE(generation->imageOutputName && generation->imageOutputPreviewName);
    for (const QString &name : {*generation->imageOutputName, *generation->imageOutputPreviewName}) {
        EXPECT_TRUE(json.contains(name.toUtf8())) << name.toStdString();
        EXPECT_FALSE(QImage(QDir(app.store->imageDirectory()).filePath(name)).isNull()) << name.toStdString();
    }
}

TEST(ResultUi, TheRevealOfEachPictureMovesNothing)
{
    LocalServiceApp app;
    ASSERT_TRUE(app.start({.testControl = true}));
    startAsReturningUser();
    QQmlApplicationEngine engine;
    QQuickWindow *window = activeAppWindow(engine);
    ASSERT_TRUE(window);
    ASSERT_TRUE(tapWhenShown(window, "promptInput"));
    typeInto(window, find(window, "promptInput"), "a lighthouse at dusk");
    app.service->queueFault("/txt2img", {.delayMs = 1500}); // time to look at the loading screen
    ASSERT_TRUE(tapWhenShown(window, "generateButton"));
    Result *result = pageController<Result>(window, "resultPage");
    ASSERT_TRUE(result);
    QQuickItem *tools = find(window, "againButton")->parentItem();

    // The first picture, then a second one, which brings the delete tool.
    for (int generations : {1, 2}) {
        SCOPED_TRACE(generations);
        ASSERT_TRUE(waitUntil([&] { return result->state() == Result::State::Generating; }));
        ASSERT_TRUE(waitUntil([&] { return !find(window, "navigation")->property("busy").toBool(); }));
        const QList<QRectF> loading = layoutOf(window);
        ASSERT_FALSE(loading.first().isEmpty());
        ASSERT_TRUE(waitUntil([&] {
            return result->state() == Result::State::Showing && result->blurRadius() == 0 &&
                   fullyShown(tools);
        }, 15000));
        EXPECT_EQ(layoutOf(window), loading);
        EXPECT_EQ(result->project()->re_generate.size(), generations);
        if (generations == 1) {
            app.service->queueFault("/txt2img", {.delayMs = 1500});
            ASSERT_TRUE(tapWhenShown(window, "againButton"));
        }
    }
    EXPECT_TRUE(find(window, "deleteButton"));
}
