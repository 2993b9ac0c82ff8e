// The advanced screen in the app's window, headless, against the local service: the settings
// set by touch reach the service's request, and "Adjust" on a result regenerates it in the new
// shape.
#include "appwindow.h"
#include "eventloop.h"
#include "historystore.h"
#include "localservice.h"
#include "modelmanager.h"
#include "navigator.h"
#include "preferencesstore.h"
#include "quickui.h"
#include "result.h"
#include "stablediffusion.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {
class AdvancedUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        preferences = std::make_shared<SettingsPreferencesStore>(data.filePath("preferences.json"));
        ModelManager::setDefaultPersistence(std::make_shared<HistoryStore>(
            data.filePath("Dreamloom"), preferences, [] { return QList<Constants::ThemePtr>(); }));
        DeploymentSettings settings = DeploymentSettings::generateLocal(QString());
        service = LocalService::start(settings, {.testControl = true});
        ASSERT_TRUE(service);
        settings.configHost = service->baseUrl();
        StableDiffusion::shared().configure(settings);
        StableDiffusion::shared().hostURL = StableDiffusion::shared().enhanceHostURL = service->baseUrl();

        window = AppWindow::load(engine);
        ASSERT_TRUE(window);
        window->requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    }
    void TearDown() override
    {
        StableDiffusion::shared().configure(DeploymentSettings::generateLocal(QString()));
    }

    QQuickItem *shown(const char *name)
    {
        QQuickItem *item = nullptr;
        waitUntil([&] { return (item = find(window, name)) && item->opacity() == 1; }, 10000);
        return item;
    }
    bool tapWhenShown(const char *name)
    {
        QQuickItem *item = shown(name);
        if (item)
            tap(window, item);
        QTest::qWait(300); // the box animations
        return item != nullptr;
    }
    void type(const QByteArray &text)
    {
        for (char c : text)
            QTest::keyClick(window, c);
    }
    // Drags the visible slider knob in the open box by dx points.
    void drag(QQuickItem *knob, int dx)
    {
        QPoint at = knob->mapToScene(QPointF(knob->width() / 2, knob->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, at);
        const int steps = 10;
        for (int i = 1; i <= steps; ++i)
            QTest::mouseMove(window, at + QPoint(dx * i / steps, 0), 10);
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, at + QPoint(dx, 0), 10);
        QTest::qWait(300);
    }
    Result *resultShowing()
    {
        QQuickItem *page = nullptr;
        if (!waitUntil([&] { return (page = find(window, "resultPage")) != nullptr; }))
            return nullptr;
        auto *result = page->property("controller").value<Result *>();
        if (!result || !waitUntil([&] { return result->state() == Result::State::Showing; }, 20000))
            return nullptr;
        return result;
    }

    QTemporaryDir data;
    std::shared_ptr<SettingsPreferencesStore> preferences;
    std::unique_ptr<LocalService> service;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};
} // namespace

TEST_F(AdvancedUi, SettingsSetByTouchReachTheImageToImageRequest)
{
    // GIVEN a typed prompt and the advanced screen opened from the home screen
    ASSERT_TRUE(tapWhenShown("promptInput"));
    type("a quiet harbour");
    Navigator::shared().openAdvanced();
    ASSERT_TRUE(shown("advancedPage"));

    // WHEN the ratio is set to 16:9
    ASSERT_TRUE(tapWhenShown("ratioHeader"));
    ASSERT_TRUE(tapWhenShown("ratio_16:9"));
    // ... the steps slider dragged to 30 (position 20 of 25)
    ASSERT_TRUE(tapWhenShown("stepsHeader"));
    QQuickItem *knob = shown("sliderThumb");
    ASSERT_TRUE(knob);
    const double travel = knob->parentItem()->width() - knob->width();
    drag(knob, int(std::lround(travel * 20 / 25 - knob->x())));
    QQuickItem *dimmer = find(window, "stepsBox");
    ASSERT_TRUE(dimmer);
    tap(window, find(window, "stepsHeader")); // a touch outside the box closes it
    QTest::qWait(300);
    // ... a seed typed
    ASSERT_TRUE(tapWhenShown("seedInput"));
    QTest::keySequence(window, QKeySequence::SelectAll);
    type("4242");
    // ... an input picture chosen in the file dialog, its strength dragged to 0.3
    QImage photo(1200, 900, QImage::Format_RGB32);
    photo.fill(QColor(30, 90, 160));
    const QString photoPath = data.filePath("photo.jpg");
    ASSERT_TRUE(photo.save(photoPath, "JPEG"));
    QObject *dialog = engine.rootObjects().first()->findChild<QObject *>("photoDialog");
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(tapWhenShown("imageHeader"));
    ASSERT_TRUE(waitUntil([&] { return dialog->property("visible").toBool(); }));
    dialog->setProperty("selectedFile", QUrl::fromLocalFile(photoPath));
    QMetaObject::invokeMethod(dialog, "accept");
    QQuickItem *strengthKnob = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (strengthKnob = shown("imageBox")) && find(window, "inputPicture"); }));
    QQuickItem *value = shown("strengthValue");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->property("text").toString(), "50%");
    strengthKnob = findItem(value->parentItem(), QLatin1String("sliderThumb"));
    ASSERT_TRUE(strengthKnob);
    const double strengthTravel = strengthKnob->parentItem()->width() - strengthKnob->width();
    drag(strengthKnob, int(std::lround(strengthTravel * 0.3 - strengthKnob->x())));
    EXPECT_EQ(value->property("text").toString().left(1), "2") << "about 30%";

    // AND Generate is tapped
    tap(window, find(window, "imageHeader"));
    QTest::qWait(300);
    ASSERT_TRUE(tapWhenShown("generateButton"));

    // THEN the service got an image-to-image request with those settings
    Result *result = resultShowing();
    ASSERT_TRUE(result);
    const QHash<QByteArray, QByteArray> parts = service->lastParts("/img2img");
    ASSERT_TRUE(parts.contains("data"));
    const QJsonObject sent = QJsonDocument::fromJson(parts.value("data")).object();
    EXPECT_EQ(sent.value("num_inference_steps").toInt(), 30);
    EXPECT_EQ(sent.value("seed").toInteger(), 4242);
    const double strength = ModelManager::shared()._openProject->currentModel()->imageInput->strength;
    EXPECT_NEAR(strength, 0.3, 0.01);
    EXPECT_DOUBLE_EQ(sent.value("strength").toDouble(), 1 - strength);
    const QImage sentImage = QImage::fromData(parts.value("image"));
    EXPECT_EQ(sentImage.size(), QSize(512, 384)) << "512 on the long side, the photo's shape";
    EXPECT_EQ(service->requestCount("/txt2img"), 0);
}

TEST_F(AdvancedUi, AdjustOnAResultRegeneratesItInTheNewShape)
{
    // GIVEN a picture on the result screen
    ASSERT_TRUE(tapWhenShown("promptInput"));
    type("a red kite over hills");
    ASSERT_TRUE(tapWhenShown("generateButton"));
    Result *result = resultShowing();
    ASSERT_TRUE(result);
    ASSERT_EQ(result->picture().width(), result->picture().height());
    const QString id = result->project()->currentModel()->id;

    // WHEN Adjust, the ratio 9:16, and Apply
    ASSERT_TRUE(tapWhenShown("adjustButton"));
    QQuickItem *advancedPage = shown("advancedPage");
    ASSERT_TRUE(advancedPage);
    ASSERT_TRUE(tapWhenShown("ratioHeader"));
    ASSERT_TRUE(tapWhenShown("ratio_9:16"));
    ASSERT_TRUE(tapWhenShown("generateButton"));

    // THEN the result screen regenerates the same generation in the new shape
    ASSERT_TRUE(waitUntil([&] { return result->state() == Result::State::Generating; }));
    ASSERT_TRUE(waitUntil([&] { return result->state() == Result::State::Showing; }, 20000));
    EXPECT_LT(result->picture().width() * 1.5, result->picture().height());
    EXPECT_EQ(result->project()->re_generate.size(), 1);
    EXPECT_EQ(result->project()->currentModel()->id, id);
    EXPECT_EQ(service->requestCount("/txt2img"), 2);
}
