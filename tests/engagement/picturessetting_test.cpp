// Saved pictures on the desktop: after "Don't Allow", the permission alert says where pictures
// go and leads to the settings sheet, whose switch allows the copy again.
#include "eventloop.h"
#include "navigator.h"
#include "picturessetting.h"
#include "picturesfolderlibrary.h"
#include "preferencesstore.h"
#include "resultalertstack.h"
#include "savemenu.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
struct PicturesSettingTest : ::testing::Test {
    QTemporaryDir dir;
    QString pictures = dir.filePath(QStringLiteral("Pictures"));
    std::shared_ptr<PicturesFolderLibrary> library = std::make_shared<PicturesFolderLibrary>(
        pictures, dir.filePath(QStringLiteral("photolibrary.ini")));
    std::shared_ptr<PreferencesStore> preferences =
        std::make_shared<SettingsPreferencesStore>(dir.filePath(QStringLiteral("preferences.json")));
    ResultAlertStack alerts;
    SaveMenu menu{alerts, dir.path(), library, nullptr};

    static ModelPtr generation()
    {
        auto model = Model::create();
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        model->setImageOutput(picture);
        return model;
    }
    bool pick(const QString &title, const QString &choice)
    {
        if (!waitUntil([&] { return alerts.top() && alerts.top()->title() == title; }, 3000))
            return false;
        const int position = int(alerts.top()->choiceTexts().indexOf(choice));
        if (position >= 0)
            alerts.top()->choose(position);
        return position >= 0;
    }
};
} // namespace

TEST_F(PicturesSettingTest, AfterDontAllowTheSettingsSheetAllowsTheCopyAgain)
{
    // GIVEN a user who answered "Don't Allow"
    menu.open(generation(), {});
    ASSERT_TRUE(pick("Save Image", "Save to Library"));
    ASSERT_TRUE(pick("Allow Dreamloom to add pictures?", QStringLiteral("Don’t Allow")));

    // THEN the alert says where pictures go and where to allow it, and leads there
    ASSERT_TRUE(waitUntil([&] { return alerts.top() && alerts.top()->title() == "Access Permission Required"; }));
    const QString message = alerts.top()->message();
    EXPECT_TRUE(message.contains(QDir::toNativeSeparators(pictures))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("settings"))) << message.toStdString();
    QSignalSpy settingsOpened(&Navigator::shared(), &Navigator::settingsRequested);
    ASSERT_TRUE(pick("Access Permission Required", "Change Permission"));
    EXPECT_EQ(settingsOpened.size(), 1);
    EXPECT_FALSE(QDir(pictures).exists());

    // WHEN the settings sheet's switch is turned on
    PicturesSetting setting(preferences, library);
    EXPECT_EQ(setting.libraryFolder(), QDir::toNativeSeparators(pictures));
    EXPECT_FALSE(setting.copyToLibrary());
    setting.setCopyToLibrary(true);

    // THEN the next save copies the picture without asking
    menu.open(generation(), {});
    ASSERT_TRUE(pick("Save Image", "Save to Library"));
    ASSERT_TRUE(waitUntil([&] { return alerts.top() && alerts.top()->title() == "Saved"; }, 3000));
    EXPECT_EQ(QDir(pictures).entryList(QDir::Files).size(), 1);
    EXPECT_TRUE(PicturesSetting(preferences, library).copyToLibrary()) << "kept across sheets";
}
