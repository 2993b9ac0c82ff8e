// The advanced screen in the app's window, headless, against the local service: the settings
// set by touch reach the service's request, the image section shows "NoImage" and then the
// picked picture over its blurred copy, and "Adjust" on a result regenerates it in the new
// shape.
#include "localserviceapp.h"
#include "navigator.h"
#include "photopickerdialog.h"
#include "quickui.h"
#include "result.h"
#include "returninguser.h"

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {
class AdvancedUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModelManager::shared()._model = Model::create();
        ASSERT_TRUE(app.start({.testControl = true}));

        startAsReturningUser();
        window = activeAppWindow(engine);
        ASSERT_TRUE(window);
        window->resize(390, 844); // a phone's size: the result screen's tool bar fits
    }
    void TearDown() override
    {
        StableDiffusion::shared().configure(DeploymentSettings::generateLocal(QString()));
    }

    // The navigation stack has finished its push or pop (it takes no touches before).
    bool settled()
    {
        QQuickItem *stack = find(window, "navigation");
        return stack && waitUntil([&] { return !stack->property("busy").toBool(); }, 10000);
    }
    QQuickItem *shown(const char *name) { return shownItem(window, name); }
    // Swipes a horizontal row to the left until item lies inside the window.
    void scrollTo(QQuickItem *item)
    {
        for (int i = 0; i < 5 && item->mapToScene(QPointF(item->width(), 0)).x() > window->width() - 8; ++i) {
            const int y = int(item->mapToScene(QPointF(0, item->height() / 2)).y());
            QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, QPoint(300, y));
            for (int x = 290; x >= 150; x -= 10)
                QTest::mouseMove(window, QPoint(x, y), 16);
            QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, QPoint(150, y), 300);
            waitForStill(window); // the row has come to rest
        }
    }
    bool tapWhenShown(const char *name)
    {
        QQuickItem *item = shown(name);
        if (item)
            scrollTo(item);
        if (item)
            tap(window, item);
        return item != nullptr && waitForStill(window); // the box animations have ended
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
        ASSERT_TRUE(waitForStill(window));
    }
    // A touch on the dimmer, outside the open box, closes it.
    void closeBox()
    {
        QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, QPoint(6, 70));
        ASSERT_TRUE(waitForStill(window));
    }
    Result *resultShowing()
    {
        auto *result = pageController<Result>(window, "resultPage");
        if (!result || !waitUntil([&] { return result->state() == Result::State::Showing; }, 20000))
            return nullptr;
        return result;
    }

    LocalServiceApp app;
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
    ASSERT_TRUE(settled());

    // WHEN the ratio is set to 16:9
    ASSERT_TRUE(tapWhenShown("ratioHeader"));
    ASSERT_TRUE(tapWhenShown("ratio_16:9"));
    // ... the steps slider dragged to 30 (position 20 of 25)
    ASSERT_TRUE(tapWhenShown("stepsHeader"));
    QQuickItem *knob = shown("sliderThumb");
    ASSERT_TRUE(knob);
    const double travel = knob->parentItem()->width() - knob->width();
    drag(knob, int(std::lround(travel * 20 / 25 - knob->x())));
    closeBox();
    // ... a seed typed
    ASSERT_TRUE(tapWhenShown("seedInput"));
    ASSERT_TRUE(find(window, "seedInput")->hasActiveFocus());
    QTest::keySequence(window, QKeySequence::SelectAll);
    type("4242");
    EXPECT_EQ(find(window, "seedInput")->property("text").toString(), "4242");
    // ... an input picture chosen in the file dialog, its strength dragged to 0.3
    QImage photo(1200, 900, QImage::Format_RGB32);
    photo.fill(QColor(30, 90, 160));
    const QString photoPath = app.data.filePath("photo.jpg");
    ASSERT_TRUE(photo.save(photoPath, "JPEG"));
    ASSERT_TRUE(tapWhenShown("imageHeader"));
    QObject *dialog = openedPhotoDialog(window);
    ASSERT_TRUE(dialog);
    // The person picks the photo in the dialog (its file view is not driven here).
    PhotoPickerDialog::shared()->finish(QUrl::fromLocalFile(photoPath));
    QMetaObject::invokeMethod(dialog, "close");
    QQuickItem *strengthKnob = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (strengthKnob = shown("imageBox")) && find(window, "inputPicture"); }));
    QQuickItem *value = shown("strengthValue");
    ASSERT_TRUE(value);
    EXPECT_EQ(value->property("text").toString(), "50%");
    strengthKnob = findItem(value->parentItem(), QLatin1String("sliderThumb"));
    ASSERT_TRUE(strengthKnob);
    const double strengthTravel = strengthKnob->parentItem()->width() - strengthKnob->width();
    drag(strengthKnob, int(std::lround(strengthTravel * 0.3 - strengthKnob->x())));
    EXPECT_NEAR(value->property("text").toString().chopped(1).toInt(), 30, 2);

    // AND Generate is tapped
    closeBox();
    ASSERT_TRUE(tapWhenShown("generateButton"));

    // THEN the service got an image-to-image request with those settings
    Result *result = resultShowing();
    ASSERT_TRUE(result);
    const QHash<QByteArray, QByteArray> parts = app.service->lastParts("/img2img");
    ASSERT_TRUE(parts.contains("data"));
    const QJsonObject sent = QJsonDocument::fromJson(parts.value("data")).object();
    EXPECT_EQ(sent.value("num_inference_steps").toInt(), 30);
    EXPECT_EQ(sent.value("seed").toInteger(), 4242);
    const double strength = ModelManager::shared()._openProject->currentModel()->imageInput->strength;
    EXPECT_NEAR(strength, 0.3, 0.01);
    EXPECT_DOUBLE_EQ(sent.value("strength").toDouble(), 1 - strength);
    const QImage sentImage = QImage::fromData(parts.value("image"));
    EXPECT_EQ(sentImage.size(), QSize(512, 384)) << "512 on the long side, the photo's shape";
    EXPECT_EQ(app.service->requestCount("/txt2img"), 0);
}

TEST_F(AdvancedUi, TheImageSectionShowsNoImageThenThePictureOverItsBlurredCopy)
{
    // GIVEN the advanced screen with no input picture
    Navigator::shared().openAdvanced();
    ASSERT_TRUE(shown("advancedPage"));
    ASSERT_TRUE(settled());
    // THEN the section's header shows "NoImage"
    EXPECT_TRUE(shown("imageHeaderNoImage"));
    EXPECT_FALSE(find(window, "imageHeaderPicture"));

    // WHEN the section opens: the placeholder with "NoImage", and the file dialog at once
    ASSERT_TRUE(tapWhenShown("imageHeader"));
    QObject *dialog = openedPhotoDialog(window);
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(find(window, "noImage"));
    // ... and a picture black on the left, white on the right, is picked
    QImage photo(400, 300, QImage::Format_RGB32);
    photo.fill(Qt::white);
    QPainter(&photo).fillRect(0, 0, 200, 300, Qt::black);
    const QString photoPath = app.data.filePath("halves.png");
    ASSERT_TRUE(photo.save(photoPath, "PNG"));
    PhotoPickerDialog::shared()->finish(QUrl::fromLocalFile(photoPath));
    QMetaObject::invokeMethod(dialog, "close");

    // THEN the picture stands over a copy blurred across its middle, cut in by 10, with no dark
    // rim at its edges; the header shows the picture instead of "NoImage"
    QQuickItem *backdrop = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (backdrop = find(window, "inputBackdrop")) && backdrop->opacity() > 0.5; }));
    const QImage blurred = backdrop->property("image").value<QImage>();
    ASSERT_EQ(blurred.size(), QSize(380, 280));
    const int middle = 190; // the edge, 10 in from the picture's
    EXPECT_LT(qGray(blurred.pixel(middle - 20, 140)), 40);
    EXPECT_GT(qGray(blurred.pixel(middle - 2, 140)), 40);
    EXPECT_LT(qGray(blurred.pixel(middle + 2, 140)), 215);
    EXPECT_GT(qGray(blurred.pixel(middle + 20, 140)), 215);
    EXPECT_GT(qGray(blurred.pixel(379, 0)), 250);
    EXPECT_TRUE(shown("imageHeaderPicture"));
    EXPECT_TRUE(waitUntil([&] { return !find(window, "imageHeaderNoImage"); }));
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
    ASSERT_TRUE(settled());
    ASSERT_TRUE(tapWhenShown("adjustButton"));
    ASSERT_TRUE(shown("advancedPage"));
    ASSERT_TRUE(settled());
    ASSERT_TRUE(tapWhenShown("ratioHeader"));
    ASSERT_TRUE(tapWhenShown("ratio_9:16"));
    ASSERT_TRUE(tapWhenShown("generateButton"));

    // THEN the result screen regenerates the same generation in the new shape
    ASSERT_TRUE(waitUntil([&] {
        return result->state() == Result::State::Showing &&
               result->picture().width() * 1.5 < result->picture().height();
    }, 20000));
    EXPECT_LT(result->picture().width() * 1.5, result->picture().height());
    EXPECT_EQ(result->project()->re_generate.size(), 1);
    EXPECT_EQ(result->project()->currentModel()->id, id);
    EXPECT_EQ(app.service->requestCount("/txt2img"), 2);
}
