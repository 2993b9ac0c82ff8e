#include "desktopsharesheet.h"
#include "eventloop.h"
#include "picturemetadata.h"
#include "picturesfolderlibrary.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>
#include <atomic>
#include <gtest/gtest.h>

namespace {
// A prompt that answers with a fixed choice and counts how often it was asked.
struct ScriptedUser {
    int choice = 1;
    int asked = 0;
    UserQuestion last;
    UserPrompt prompt()
    {
        return [this](const UserQuestion &q, std::function<void(int)> answer) {
            ++asked;
            last = q;
            answer(choice);
        };
    }
};

std::optional<PhotoLibrary::Authorization> ask(PhotoLibrary &library, ScriptedUser &user)
{
    std::optional<PhotoLibrary::Authorization> result;
    std::atomic<bool> done = false;
    library.requestAddOnlyAccess(user.prompt(), [&](PhotoLibrary::Authorization a) {
        result = a;
        done = true;
    });
    waitUntil([&] { return done.load(); }, 3000);
    return result;
}

QString writeJpeg(const QDir &dir, const QString &name)
{
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::green);
    QFile file(dir.filePath(name));
    file.open(QIODevice::WriteOnly);
    file.write(PictureMetadata::jpegWithDescription(picture, QStringLiteral("green field")));
    return file.fileName();
}
} // namespace

TEST(PicturesFolderLibrary, AsksOnceAndRemembersUntilSettingsReset)
{
    QTemporaryDir dir;
    PicturesFolderLibrary library(dir.filePath("Pictures"), dir.filePath("access.ini"));
    ScriptedUser user;
    EXPECT_EQ(ask(library, user), PhotoLibrary::Authorization::authorized);
    EXPECT_EQ(ask(library, user), PhotoLibrary::Authorization::authorized);
    EXPECT_EQ(user.asked, 1);

    // Remembered across instances (launches).
    PicturesFolderLibrary again(dir.filePath("Pictures"), dir.filePath("access.ini"));
    EXPECT_EQ(again.authorization(), PhotoLibrary::Authorization::authorized);

    again.openAccessSettings();
    user.choice = 0; // "Don’t Allow"
    EXPECT_EQ(ask(again, user), PhotoLibrary::Authorization::denied);
    EXPECT_EQ(ask(again, user), PhotoLibrary::Authorization::denied);
    EXPECT_EQ(user.asked, 2);
}

TEST(PicturesFolderLibrary, CopiesJpegsUnderFreshNamesAndRefusesOtherFiles)
{
    QTemporaryDir dir;
    const QString pictures = dir.filePath("Pictures");
    PicturesFolderLibrary library(pictures, dir.filePath("access.ini"));
    const QString jpeg = writeJpeg(QDir(dir.path()), "Sample.jpeg");
    QFile text(dir.filePath("notes.jpeg"));
    text.open(QIODevice::WriteOnly);
    text.write("not a picture");
    text.close();

    QList<bool> outcomes;
    std::atomic<int> pending = 3;
    for (const QString &file : {jpeg, jpeg, text.fileName()})
        library.addPicture(file, [&, file](bool ok) {
            QMetaObject::invokeMethod(qApp, [&, ok] { outcomes.append(ok); --pending; });
        });
    ASSERT_TRUE(waitUntil([&] { return pending == 0; }, 3000));
    EXPECT_EQ(outcomes.count(true), 2);
    const QStringList saved = QDir(pictures).entryList(QDir::Files);
    ASSERT_EQ(saved.size(), 2); // the same file twice gives two pictures
    QFile copy(QDir(pictures).filePath(saved.first()));
    copy.open(QIODevice::ReadOnly);
    EXPECT_TRUE(copy.readAll().contains("green field")); // the metadata travels with it
}

TEST(DesktopShareSheet, OpenFolderCopyOrCancel)
{
    QTemporaryDir dir;
    const QString file = writeJpeg(QDir(dir.path()), "Sample.jpeg");
    QList<QUrl> opened;
    DesktopShareSheet sheet([&](const QUrl &url) {
        opened.append(url);
        return true;
    });
    ScriptedUser user;
    const struct {
        int choice;
        bool completed;
    } cases[] = {{0, true}, {1, true}, {2, false}, {-1, false}};
    for (const auto &c : cases) {
        user.choice = c.choice;
        std::optional<bool> completed;
        sheet.share({file}, {}, user.prompt(), [&](bool done) { completed = done; });
        EXPECT_EQ(completed, c.completed) << c.choice;
    }
    EXPECT_EQ(user.last.choices, (QStringList{"Open Folder", "Copy", "Cancel"}));
    EXPECT_EQ(opened, QList<QUrl>{QUrl::fromLocalFile(dir.path())});
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    EXPECT_EQ(copied->urls(), QList<QUrl>{QUrl::fromLocalFile(file)});

    std::optional<bool> nothing;
    sheet.share({}, {}, user.prompt(), [&](bool done) { nothing = done; });
    EXPECT_EQ(nothing, false);
}
