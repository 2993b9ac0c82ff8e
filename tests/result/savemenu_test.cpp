/*
 * Tests the save menu through its alert stack. Opening it writes a sample JPEG into the data
 * folder and shows "Save Image". Each choice hands that file to a fake photo library or share
 * sheet, and the outcome comes back as a new alert on top. Because those alerts can arrive later,
 * the helpers poll the top alert for up to three seconds.
 */
#include "eventloop.h"
#include "platformdoubles.h"
#include "preferencekeys.h"
#include "preferencesstore.h"
#include "resultalertstack.h"
#include "savemenu.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// Members are built in declaration order, so the temporary folder, stack and fakes exist before
// menu takes them. Each test starts from a fresh, empty data folder.
struct SaveMenuFixture : ::testing::Test {
    QTemporaryDir dataDir;
    ResultAlertStack alerts;
    std::shared_ptr<FakePhotoLibrary> library = std::make_shared<FakePhotoLibrary>();
    std::shared_ptr<FakeShareSheet> sheet = std::make_shared<FakeShareSheet>();
    SaveMenu menu{alerts, dataDir.path(), library, sheet};

    // The picture is 96x64 and one colour, with a fixed prompt, so tests can check both the
    // sample's pixels and its embedded text.
    static ModelPtr generation(QColor colour)
    {
        auto model = Model::create();
        model->prompt = QStringLiteral("a red fox in snow");
        QImage picture(96, 64, QImage::Format_RGB32);
        picture.fill(colour);
        model->setImageOutput(picture);
        return model;
    }
    QString samplePath() const { return QDir(dataDir.path()).filePath(SaveMenu::sampleFileName()); }

    // Waits for the alert titled title on top, then picks the choice with text.
    bool pick(const QString &title, const QString &choice)
    {
        // Returns false rather than failing when no alert with that title reaches the top within
        // the wait.
        if (!waitUntil([&] { return alerts.top() && alerts.top()->title() == title; }, 3000))
            return false;
        // indexOf gives -1 for a missing choice, which the check below turns into false.
        const int position = int(alerts.top()->choiceTexts().indexOf(choice));
        if (position < 0)
            return false;
        alerts.top()->choose(position);
        return true;
    }
    bool shows(const QString &title, const QString &message)
    {
        return waitUntil([&] {
            return alerts.top() && alerts.top()->title() == title && alerts.top()->message() == message;
        }, 3000);
    }
};
} // namespace

TEST_F(SaveMenuFixture, SaveToLibraryAddsTheSampleFileAndReportsSaved)
{
    int okCalls = 0;
    // The callback runs only once the "Saved" alert is dismissed, not when the file is added.
    menu.onSavedOk = [&] { ++okCalls; };
    menu.open(generation(Qt::red), {});
    ASSERT_TRUE(pick("Save Image", "Save to Library"));
    ASSERT_TRUE(shows("Saved", "Image is saved to your destination"));
    EXPECT_EQ(alerts.top()->detail(), "/pictures/Dreamloom 1.jpeg"); // where it went
    EXPECT_EQ(library->added, QStringList{samplePath()});
    EXPECT_FALSE(QImage(samplePath()).isNull());
    alerts.top()->choose(0);
    EXPECT_EQ(okCalls, 1);
}

// Opening alone already writes the sample, so the cancelled first open leaves a red file for the
// second open to replace.
TEST_F(SaveMenuFixture, SavingTwiceReplacesTheSample)
{
    menu.open(generation(Qt::red), {});
    ASSERT_TRUE(pick("Save Image", "Cancel"));
    menu.open(generation(Qt::blue), {});
    ASSERT_TRUE(pick("Save Image", "Save to Library"));
    ASSERT_TRUE(shows("Saved", "Image is saved to your destination"));
    const QImage sample(samplePath());
    ASSERT_FALSE(sample.isNull());
    // A blue component above 200 means the blue picture overwrote the red one, and only one file
    // is left.
    EXPECT_GT(qBlue(sample.pixel(10, 10)), 200); // the second picture
    EXPECT_EQ(QDir(dataDir.path()).entryList(QDir::Files).size(), 1);
}

TEST_F(SaveMenuFixture, DeniedAccessAsksForPermissionAndAddsNothing)
{
    library->access = PhotoLibrary::Authorization::denied;
    menu.open(generation(Qt::red), {});
    ASSERT_TRUE(pick("Save Image", "Save to Library"));
    ASSERT_TRUE(shows("Access Permission Required",
                      "Please change the photo access permission in Settings to Add Photo Only"));
    EXPECT_TRUE(library->added.isEmpty());
    // Index 1 on the permission alert opens the system settings instead of retrying.
    alerts.top()->choose(1); // "Change Permission"
    EXPECT_EQ(library->settingsOpened, 1);
}

TEST_F(SaveMenuFixture, LibraryErrorAndCancelledShareReportCannotSave)
{
    library->addSucceeds = false;
    menu.open(generation(Qt::red), {});
    ASSERT_TRUE(pick("Save Image", "Save to Library"));
    ASSERT_TRUE(shows("Error", "Cannot save image"));
    alerts.top()->choose(0);

    // A share sheet that reports no success counts as a failed save, even though it was given the
    // sample.
    sheet->outcome = {false};
    menu.open(generation(Qt::red), {});
    ASSERT_TRUE(pick("Save Image", "Save to..."));
    ASSERT_TRUE(shows("Error", "Cannot save image"));
    EXPECT_EQ(sheet->shared, QList<QStringList>{QStringList{samplePath()}});
}

// A directory with the sample's name makes the JPEG write fail before anything is handed on.
TEST_F(SaveMenuFixture, AFailedSampleWriteReportsCannotSave)
{
    // GIVEN a data folder where "Sample.jpeg" cannot be written (a folder stands in its way)
    ASSERT_TRUE(QDir(dataDir.path()).mkpath(SaveMenu::sampleFileName() + "/blocked"));
    // WHEN the picture is saved to the library
    menu.open(generation(Qt::red), {});
    ASSERT_TRUE(pick("Save Image", "Save to Library"));
    // THEN the failure alert says so, and nothing reaches the library
    ASSERT_TRUE(shows("Error", "Cannot save image"));
    EXPECT_TRUE(library->added.isEmpty());
}

TEST_F(SaveMenuFixture, TheSheetsOwnAccountReplacesTheStandardTexts)
{
    // A successful outcome that carries its own title and message is shown in place of "Saved".
    sheet->outcome = {true, "Copied", "The picture is on the clipboard.", {}};
    menu.open(generation(Qt::red), {});
    ASSERT_TRUE(pick("Save Image", "Save to..."));
    ASSERT_TRUE(shows("Copied", "The picture is on the clipboard."));
}

TEST_F(SaveMenuFixture, WithoutAPictureNothingIsSavedOrShared)
{
    // A model with no picture writes no sample. The library path ends silently after its access
    // check, while the share sheet gets an empty file list and still reports.
    menu.open(Model::create(), {});
    ASSERT_TRUE(pick("Save Image", "Save to Library"));
    EXPECT_FALSE(waitUntil([&] { return alerts.top() != nullptr; }, 300)); // access, then nothing
    EXPECT_TRUE(library->added.isEmpty());

    menu.open(Model::create(), {});
    ASSERT_TRUE(pick("Save Image", "Save to..."));
    ASSERT_TRUE(waitUntil([&] { return alerts.top() != nullptr; }, 3000));
    EXPECT_EQ(sheet->shared, QList<QStringList>{QStringList{}});
    EXPECT_FALSE(QFileInfo::exists(samplePath()));
}

TEST_F(SaveMenuFixture, PicturesCarryTheirPromptUnlessTheUserTurnedThatOff)
{
    // The test process has preferences of its own (a fresh home).
    const auto preferences = PreferencesStore::shared();
    // Reads the raw bytes, or an empty array when the file is missing.
    const auto sample = [&] {
        QFile file(samplePath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };

    menu.open(generation(Qt::red), {});
    ASSERT_TRUE(pick("Save Image", "Cancel"));
    EXPECT_TRUE(sample().contains("a red fox in snow"));

    preferences->setValue(PreferenceKeys::picturesCarryPrompt, false);
    menu.open(generation(Qt::red), {});
    ASSERT_TRUE(pick("Save Image", "Cancel"));
    const QByteArray bare = sample();
    // The key is removed right after the read, so the shared preferences return to their default
    // for later tests. With the prompt off, the file has no prompt text and no XMP block, but
    // still decodes as an image.
    preferences->remove(PreferenceKeys::picturesCarryPrompt);
    EXPECT_FALSE(bare.contains("a red fox in snow"));
    EXPECT_FALSE(bare.contains("http://ns.adobe.com/xap/1.0/"));
    EXPECT_FALSE(QImage::fromData(bare).isNull());
}
