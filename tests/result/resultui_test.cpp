// The road of one picture through the app's window, headless, against the local service:
// home -> prompt -> Generate -> the picture -> Again -> "Done" -> "Save" -> the project in
// "data.json"; double clicks start one request, and faded-out controls take no clicks. The
// loading look and its loop; the strip's companion row; the reveal of a picture moves nothing;
// "Copy recipe". A request that cannot reach the service waits, is counted at home and cancelled.
#include "journal.h"
#include "localserviceapp.h"
#include "navigator.h"
#include "pasteboard.h"
#include "picturetext.h"
#include "platformdoubles.h"
#include "quickui.h"
#include "recipe.h"
#include "result.h"
#include "returninguser.h"
#include "waitingrequests.h"

#include <QDir>
#include <QElapsedTimer>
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

// The app with its history in a fresh folder and the local service on loopback.
class ResultUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(app.start({.testControl = true}));
        startAsReturningUser();
        window = activeAppWindow(engine);
        ASSERT_TRUE(window);
    }
    bool typePrompt(const QByteArray &text)
    {
        if (!tapWhenShown(window, "promptInput"))
            return false;
        typeInto(window, find(window, "promptInput"), text);
        return true;
    }
    // Types prompt, taps Generate and waits until the picture shows out of its blur: the result
    // screen, or null when it did not get there.
    Result *showPicture(const QByteArray &prompt)
    {
        if (!typePrompt(prompt) || !tapWhenShown(window, "generateButton"))
            return nullptr;
        Result *result = pageController<Result>(window, "resultPage");
        const bool shown = result && waitUntil([&] {
            return result->state() == Result::State::Showing && result->blurRadius() == 0;
        }, 15000);
        return shown ? result : nullptr;
    }

    LocalServiceApp app;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};
} // namespace

TEST_F(ResultUi, OnePictureFromPromptToTheSavedHistory)
{
    // WHEN a prompt is typed and Generate double-clicked
    ASSERT_TRUE(typePrompt("a lighthouse at dusk"));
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

TEST_F(ResultUi, TheLoadingLoopStartsAFifthOfASecondAfterTheLoadingLook)
{
    // WHEN a prompt is generated, the service taking its time
    app.service->queueFault("/txt2img", {.delayMs = 1500});
    ASSERT_TRUE(typePrompt("a slow tide"));
    ASSERT_TRUE(tapWhenShown(window, "generateButton"));
    Result *result = pageController<Result>(window, "resultPage");
    ASSERT_TRUE(result);
    QElapsedTimer sinceShown;
    sinceShown.start();

    // THEN the loading look shows its first frames at once and its loop starts 0.2 s later
    EXPECT_TRUE(result->isFlicker());
    EXPECT_EQ(result->flickerFrame(), 0);
    EXPECT_FALSE(result->loopRunning());
    ASSERT_TRUE(waitUntil([&] { return result->flickerFrame() != 0; }, 3000));
    EXPECT_GE(sinceShown.elapsed(), Result::flickerMilliseconds);
    EXPECT_TRUE(waitUntil([&] { return result->state() == Result::State::Showing; }, 15000));
}

TEST_F(ResultUi, TheCompanionRowShowsTheTappedGeneration)
{
    // GIVEN a saved project of three generations, each its own colour, opened from the gallery
    auto project = Project::create();
    const QColor colours[] = {QColor(200, 40, 40), QColor(40, 200, 40), QColor(40, 40, 200)};
    for (const QColor &colour : colours) {
        QImage picture(256, 256, QImage::Format_RGB32);
        picture.fill(colour);
        auto model = Model::create();
        model->setImageOutput(picture);
        project->re_generate.append(model);
    }
    ModelManager::shared()._openProject = project;
    Navigator::shared().openResult(Navigator::Art);
    Result *result = pageController<Result>(window, "resultPage");
    ASSERT_TRUE(result);

    // WHEN the third thumbnail of the row in the top bar is tapped
    ASSERT_TRUE(shownItem(window, "regenerationStack"));
    QQuickItem *third = find(window, "stackThumb_2");
    ASSERT_TRUE(third);
    tap(window, third); // unmarked thumbnails stand at 0.6

    // THEN the screen shows the third generation, and the row marks it alone, as the strip does
    ASSERT_TRUE(waitUntil([&] { return result->picture().pixelColor(8, 8) == colours[2]; }));
    EXPECT_EQ(project->index, 2);
    EXPECT_EQ(result->strip()->selectedRow(), 2);
    QQuickItem *row = find(window, "regenerationStack");
    ASSERT_TRUE(waitUntil([&] { return third->opacity() == 1; }));
    for (int i = 0; i < 3; ++i) {
        QQuickItem *thumb = findItem(row, QLatin1String(QByteArray("stackThumb_") + QByteArray::number(i)));
        ASSERT_TRUE(thumb);
        EXPECT_EQ(thumb->opacity(), i == 2 ? 1 : 0.6) << i;
        const QQuickItem *border = findItem(thumb, QLatin1String("stackThumbBorder"));
        EXPECT_EQ(border->property("border").value<QObject *>()->property("width").toReal(), i == 2 ? 3 : 0)
            << i;
    }
}

TEST_F(ResultUi, TheRevealOfEachPictureMovesNothing)
{
    ASSERT_TRUE(typePrompt("a lighthouse at dusk"));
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

TEST_F(ResultUi, CopyRecipeCopiesThePromptAndItsSettingsLine)
{
    // GIVEN a picture on the result screen
    Result *result = showPicture("a red fox");
    ASSERT_TRUE(result);
    Pasteboard::general()->setText(QString());

    // WHEN "Copy recipe" is tapped
    ASSERT_TRUE(tapWhenShown(window, "copyRecipeButton"));

    // THEN the clipboard holds the recipe the picture's file would carry, which reads back
    const std::optional<QString> copied = Pasteboard::general()->text();
    ASSERT_TRUE(copied.has_value());
    EXPECT_TRUE(copied->startsWith(QStringLiteral("a red fox\nSteps: 20, "))) << copied->toStdString();
    EXPECT_TRUE(copied->contains(QStringLiteral("Size: 512x512"))) << copied->toStdString();
    const std::optional<Recipe> read = Recipe::read(*copied);
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->prompt, QStringLiteral("a red fox"));
}

TEST_F(ResultUi, ThePictureGoesOutAsAFileWithItsRecipeAndSharesStraightFromTheScreen)
{
    // GIVEN a share sheet that records what it is given, and a picture on the result screen
    const auto sheet = std::make_shared<FakeShareSheet>();
    ShareSheet::setStandard(sheet);
    Result *result = showPicture("a red fox");
    ASSERT_TRUE(result);

    // THEN the file a drag carries out holds the picture and its recipe
    ASSERT_TRUE(waitUntil([&] { return !result->pictureFile()->url().isEmpty(); }));
    QString error;
    const PictureText::Read dragged = PictureText::readFile(result->pictureFile()->url().toLocalFile(), &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    EXPECT_TRUE(dragged.isPicture);
    ASSERT_TRUE(dragged.text.has_value());
    EXPECT_EQ(Recipe::read(*dragged.text).value_or(Recipe()).prompt, "a red fox");
    QQuickItem *picture = find(window, "picture");
    ASSERT_TRUE(picture);
    QObject *drag = picture->findChild<QObject *>("pictureDrag");
    ASSERT_TRUE(drag);
    EXPECT_TRUE(drag->property("enabled").toBool());

    // WHEN "Share" is tapped
    ASSERT_TRUE(tapWhenShown(window, "shareButton"));
    // THEN the sheet gets the picture with its recipe at once, and the outcome is told
    ASSERT_TRUE(waitUntil([&] { return sheet->shared.size() == 1; }));
    ASSERT_EQ(sheet->shared.first().size(), 1);
    const PictureText::Read shared = PictureText::readFile(sheet->shared.first().first(), &error);
    ASSERT_TRUE(shared.text.has_value());
    EXPECT_EQ(shared.text, dragged.text);
    EXPECT_TRUE(shownItem(window, "alertCard"));
    ShareSheet::setStandard(nullptr);
}

TEST_F(ResultUi, TheProgressAndThePictureSoFarTakeTheLoadingFramesPlace)
{
    // GIVEN a service that draws slowly enough to be watched
    ASSERT_TRUE(app.start({.testControl = true, .stagePause = std::chrono::milliseconds(500)}));

    // WHEN a prompt is generated
    ASSERT_TRUE(typePrompt("a lighthouse at dusk"));
    ASSERT_TRUE(tapWhenShown(window, "generateButton"));
    Result *result = pageController<Result>(window, "resultPage");
    ASSERT_TRUE(result);

    // THEN the picture so far replaces the loading frames, with the progress and its status
    ASSERT_TRUE(waitUntil([&] { return shownItem(window, "progressPreview") != nullptr; }, 10000));
    EXPECT_TRUE(find(window, "progressPanel"));
    QQuickItem *status = find(window, "progressStatus");
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->property("text").toString().startsWith(QStringLiteral("Step "))) << status->property("text").toString().toStdString();
    double highest = 0;
    ASSERT_TRUE(waitUntil([&] {
        highest = std::max(highest, result->progress()->fraction());
        return result->state() == Result::State::Showing;
    }, 15000));
    EXPECT_DOUBLE_EQ(highest, 1.0);

    // AND once the picture is in, the progress goes
    EXPECT_FALSE(find(window, "progressPanel"));
    EXPECT_FALSE(find(window, "progressPreview"));
    EXPECT_FALSE(result->progress()->active());
}

// A request that cannot reach the service (stopped) says it waits; left waiting, the home screen
// counts it until the service is back and a path sends it, and its project is saved; cancelled,
// its entry ends.
TEST_F(ResultUi, AWaitingRequestIsSaidCountedAndCancelled)
{
    const quint16 port = app.service->port();
    const Journal journal(HistoryStore::shared()->dataDirectory()); // the app's
    // The navigation stack takes no taps while a screen slides in or out.
    const auto settled = [&] { return waitUntil([&] { return !find(window, "navigation")->property("busy").toBool(); }); };
    const auto waitsOnScreen = [&] {
        if (!tapWhenShown(window, "generateButton"))
            return false;
        QQuickItem *text = shownItem(window, "waitingText", 15000);
        return text && fullyShown(text) && settled();
    };
    app.service->stop();
    ASSERT_TRUE(typePrompt("a lighthouse offline"));
    ASSERT_TRUE(waitsOnScreen());
    EXPECT_EQ(find(window, "waitingText")->property("text").toString(), QStringLiteral("Waiting for a connection…"));
    EXPECT_EQ(find(window, "alertCard"), nullptr);

    EXPECT_EQ(journal.count(), 1);
    ASSERT_TRUE(tapWhenShown(window, "keepWaitingButton"));
    ASSERT_TRUE(waitUntil([&] { return currentPage(window)->objectName() == QStringLiteral("homePage"); }));
    ASSERT_TRUE(shownItem(window, "waitingCount"));
    EXPECT_EQ(find(window, "waitingCountText")->property("text").toString(),
              QStringLiteral("1 request waits for a connection"));

    app.service = LocalService::start(app.settings, {.port = port, .testControl = true});
    ASSERT_TRUE(app.service);
    WaitingRequests::shared().sendAll(); // as when the monitor reports a path
    EXPECT_EQ(find(window, "waitingCount"), nullptr);
    ASSERT_TRUE(waitUntil([&] { return journal.count() == 0; }, 15000));
    EXPECT_FALSE(ModelManager::shared().waitForSaves());
    QFile history(app.store->historyFilePath());
    ASSERT_TRUE(history.open(QIODevice::ReadOnly));
    EXPECT_TRUE(history.readAll().contains("a lighthouse offline"));
    EXPECT_EQ(app.service->requestCount("/txt2img"), 1);

    app.service->stop();
    ASSERT_TRUE(settled());
    ASSERT_TRUE(typePrompt("a harbour offline"));
    ASSERT_TRUE(waitsOnScreen());
    ASSERT_TRUE(tapWhenShown(window, "cancelButton"));
    ASSERT_TRUE(waitUntil([&] { return currentPage(window)->objectName() == QStringLiteral("homePage"); }));
    EXPECT_EQ(find(window, "waitingCount"), nullptr);
    EXPECT_EQ(journal.count(), 0);
}
