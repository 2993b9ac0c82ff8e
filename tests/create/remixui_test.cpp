// Remixing in the app's window, headless: a picture dropped on the home screen (a JPEG with our
// recipe, a PNG with an engine's "parameters" text) opens the advanced screen with what it
// names, which can also take the picture as the input image; a picture without a recipe becomes
// the input image with a message; a file that is no picture changes nothing; "Open picture..."
// goes through the photo picker; a recipe pasted into the prompt asks before it applies.
#include "crop.h"
#include "localserviceapp.h"
#include "modelmanager.h"
#include "photopickerdialog.h"
#include "picturetext.h"
#include "quickui.h"
#include "remix.h"
#include "returninguser.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <gtest/gtest.h>

namespace {
const QString ourRecipe = QStringLiteral(
    "a lighthouse in a storm\nNegative prompt: people, boats\n"
    "Steps: 30, Prompt strength: 12, Seed: 4242, Size: 512x768, Sampler: euler_a");
const QString engineRecipe = QStringLiteral(
    "castle on a hill, sunset, (masterpiece:1.2)\nNegative prompt: lowres, blurry\n"
    "Steps: 28, Sampler: DPM++ 2M Karras, CFG scale: 9, Seed: 1234567, Size: 768x512, "
    "Model hash: 1a2b3c4d, Model: anythingv3, Clip skip: 2");

QImage picture()
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    return image;
}

class RemixUi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ModelManager::shared()._model = Model::create();
        ASSERT_TRUE(app.start({.testControl = true}));
        startAsReturningUser();
        window = activeAppWindow(engine);
        ASSERT_TRUE(window);
        window->resize(390, 844);
        ASSERT_TRUE(waitForStill(window));
    }
    void TearDown() override { StableDiffusion::shared().configure(DeploymentSettings::generateLocal(QString())); }

    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = app.data.filePath(name);
        QFile out(path);
        return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() ? path : QString();
    }
    // A file dragged from another application and dropped at the middle of the window.
    void drop(const QString &path)
    {
        auto *data = new QMimeData; // the drag owns its data
        data->setUrls({QUrl::fromLocalFile(path)});
        const QPoint at(window->width() / 2, window->height() / 2);
        QDragEnterEvent enter(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &move);
        QDropEvent dropped(at, Qt::CopyAction, data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(window, &dropped);
        delete data;
    }
    QString noticeShown()
    {
        QQuickItem *text = shownItem(window, "remixNoticeText");
        return text ? text->property("text").toString() : QString();
    }
    bool onAdvancedPage() { return shownItem(window, "advancedPage") && waitForStill(window); }

    LocalServiceApp app;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;
};

struct DropCase {
    const char *name;
    QByteArray bytes;
    QString prompt, negative;
    qint64 steps, scale, seed;
    Crop ratio;
    Defaults::ModelName model;
    QString found;
};
} // namespace

TEST_F(RemixUi, ADroppedPictureOpensTheAdvancedScreenWithItsRecipe)
{
    const DropCase cases[] = {
        {"ours.jpeg", PictureText::jpeg(picture(), ourRecipe), "a lighthouse in a storm", "people, boats", 30, 12,
         4242, Crop::m2_3, Defaults::ModelName::_default,
         "Read: prompt, negative prompt, steps, prompt strength, seed, size."},
        {"engine.png", PictureText::png(picture(), engineRecipe), "castle on a hill, sunset, (masterpiece:1.2)",
         "lowres, blurry", 28, 9, 1234567, Crop::m3_2, Defaults::ModelName::anime,
         "Read: prompt, negative prompt, steps, prompt strength, seed, size, model."},
    };
    for (const DropCase &c : cases) {
        SCOPED_TRACE(c.name);
        // GIVEN settings left from earlier work
        ModelManager::shared()._model->num_inference_steps = 15;
        // WHEN the picture is dropped on the home screen
        drop(file(c.name, c.bytes));

        // THEN the advanced screen shows the recipe's settings and says which were found
        ASSERT_TRUE(onAdvancedPage());
        EXPECT_TRUE(noticeShown().startsWith(c.found)) << noticeShown().toStdString();
        const ModelPtr model = ModelManager::shared()._model;
        EXPECT_EQ(model->prompt, c.prompt);
        EXPECT_EQ(find(window, "promptInput")->property("text").toString(), c.prompt);
        EXPECT_EQ(model->negative_prompt, c.negative);
        EXPECT_EQ(model->num_inference_steps, c.steps);
        EXPECT_EQ(model->scale, c.scale);
        EXPECT_EQ(model->seed, c.seed);
        EXPECT_EQ(model->size, Crops::cropSize(c.ratio));
        EXPECT_EQ(model->modelName, c.model);
        EXPECT_FALSE(model->imageInput);

        // WHEN the picture is taken as the input image
        ASSERT_TRUE(tapWhenShown(window, "useAsInputButton"));
        // THEN it is, and the offer is gone
        ASSERT_TRUE(waitUntil([&] { return model->imageInput != nullptr; }));
        EXPECT_EQ(model->imageInput->image().size(), QSize(300, 200));
        EXPECT_TRUE(waitUntil([&] { return !find(window, "useAsInputButton"); }));

        // Discard goes back home; the notice goes with the screen
        ASSERT_TRUE(tapWhenShown(window, "discardButton"));
        ASSERT_TRUE(waitUntil([&] { return !find(window, "advancedPage"); }));
        EXPECT_TRUE(waitUntil([&] { return Remix::shared().notice().isEmpty(); }));
        ASSERT_TRUE(waitForStill(window));
    }
}

TEST_F(RemixUi, APictureWithoutRecipeBecomesTheInputAndOtherFilesChangeNothing)
{
    ModelManager::shared()._model->prompt = QStringLiteral("kept");
    ModelManager::shared()._model->num_inference_steps = 15;

    // A file that is no picture: a message on the home screen, nothing changes
    drop(file("notes.png", "just some text"));
    QQuickItem *alert = shownItem(window, "alertText");
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->property("text").toString(), "notes.png is not a picture.");
    EXPECT_FALSE(find(window, "advancedPage"));
    EXPECT_EQ(ModelManager::shared()._model->prompt, "kept");
    EXPECT_FALSE(ModelManager::shared()._model->imageInput);

    // A picture without settings, chosen with "Open picture...": the input image, with a message
    ASSERT_TRUE(tapWhenShown(window, "openPictureButton"));
    QObject *dialog = openedPhotoDialog(window);
    ASSERT_TRUE(dialog);
    const QString plain = app.data.filePath("plain.jpg");
    ASSERT_TRUE(picture().save(plain, "JPEG"));
    PhotoPickerDialog::shared()->finish(QUrl::fromLocalFile(plain));
    QMetaObject::invokeMethod(dialog, "close");

    ASSERT_TRUE(onAdvancedPage());
    EXPECT_EQ(noticeShown(), "plain.jpg had no settings to read: it is the input image.");
    EXPECT_FALSE(find(window, "useAsInputButton"));
    const ModelPtr model = ModelManager::shared()._model;
    ASSERT_TRUE(model->imageInput);
    EXPECT_EQ(model->imageInput->image().size(), QSize(300, 200));
    EXPECT_EQ(model->prompt, "kept");
    EXPECT_EQ(model->num_inference_steps, 15);
}

TEST_F(RemixUi, APastedRecipeAsksBeforeItApplies)
{
    QQuickItem *prompt = shownItem(window, "promptInput");
    ASSERT_TRUE(prompt);
    tap(window, prompt);
    ASSERT_TRUE(waitUntil([&] { return prompt->hasActiveFocus(); }));
    QGuiApplication::clipboard()->setText(engineRecipe);

    // WHEN the recipe is pasted into the prompt
    QTest::keySequence(window, QKeySequence::Paste);
    // THEN the question comes up, and nothing is pasted yet
    ASSERT_TRUE(shownItem(window, "alertCard"));
    ASSERT_TRUE(waitForStill(window));
    EXPECT_TRUE(prompt->property("text").toString().isEmpty());

    // A tap beside the card reaches nothing beneath (the generate button lies there)
    QQuickItem *generate = find(window, "generateButton");
    ASSERT_TRUE(generate);
    tap(window, generate);
    ASSERT_TRUE(waitForStill(window));
    EXPECT_FALSE(find(window, "resultPage"));
    EXPECT_TRUE(prompt->property("text").toString().isEmpty());

    // The tap put the card away; so does Escape, which leaves the screen where it is
    ASSERT_TRUE(waitUntil([&] { return !find(window, "alertCard"); }));
    prompt->forceActiveFocus();
    QTest::keySequence(window, QKeySequence::Paste);
    ASSERT_TRUE(shownItem(window, "alertCard"));
    QTest::keyClick(window, Qt::Key_Escape);
    ASSERT_TRUE(waitUntil([&] { return !find(window, "alertCard"); }));
    EXPECT_TRUE(find(window, "homePage"));
    EXPECT_TRUE(prompt->property("text").toString().isEmpty());

    // "Keep as text" pastes the text as it is
    prompt->forceActiveFocus();
    QTest::keySequence(window, QKeySequence::Paste);
    ASSERT_TRUE(tapWhenShown(window, "choice_Keep as text"));
    ASSERT_TRUE(waitUntil([&] { return prompt->property("text").toString() == engineRecipe; }));
    EXPECT_FALSE(find(window, "advancedPage"));

    // "Apply the settings": the advanced screen with them
    prompt->setProperty("text", QString());
    prompt->forceActiveFocus();
    QTest::keySequence(window, QKeySequence::Paste);
    ASSERT_TRUE(tapWhenShown(window, "choice_Apply the settings"));
    ASSERT_TRUE(onAdvancedPage());
    EXPECT_TRUE(noticeShown().startsWith("Read: prompt, negative prompt, steps")) << noticeShown().toStdString();
    const ModelPtr model = ModelManager::shared()._model;
    EXPECT_EQ(model->prompt, "castle on a hill, sunset, (masterpiece:1.2)");
    EXPECT_EQ(model->num_inference_steps, 28);
    EXPECT_EQ(model->seed, 1234567);
}
