/*
 * Covers the desktop picture library and share sheet, with a scripted user answering every prompt.
 * The library asks for add-only access once and keeps the answer in an ini file that a second
 * instance reads. Opening the access settings makes the next request ask again. Adding a picture
 * copies a JPEG into the pictures folder under a new name and reports its native path. The share
 * sheet offers Open Folder, Copy and Cancel and reports what each choice did.
 */
#include "desktopsharesheet.h"
#include "eventloop.h"
#include "handoff.h"
#include "picturetext.h"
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
    // Index of the choice to answer: for the access question 0 is the refusal, and for the share
    // sheet it indexes its three choices.
    int choice = 1;
    int asked = 0;
    UserQuestion last;
    UserPrompt prompt()
    {
        // Answers at once, inside the prompt call, and keeps the question for later checks.
        return [this](const UserQuestion &q, std::function<void(int)> answer) {
            ++asked;
            last = q;
            answer(choice);
        };
    }
};

// Waits up to 3000 ms and returns nullopt if no answer came; `done` is atomic because the
// completion may arrive on another thread.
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
    // The JPEG carries "green field" as its picture text, which the copy test looks for.
    file.write(PictureText::jpeg(picture, QStringLiteral("green field")));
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
    // The second request is answered from the remembered state without asking the user.
    EXPECT_EQ(user.asked, 1);

    // Remembered across instances (launches).
    PicturesFolderLibrary again(dir.filePath("Pictures"), dir.filePath("access.ini"));
    EXPECT_EQ(again.authorization(), PhotoLibrary::Authorization::authorized);

    // Resetting access forgets the answer; a refusal is then remembered as well, so only one more
    // question is asked.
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
    QStringList locations;
    // Completions are moved to the main thread before touching the lists; `pending` counts them
    // down from 3.
    std::atomic<int> pending = 3;
    for (const QString &file : {jpeg, jpeg, text.fileName()})
        library.addPicture(file, [&, file](bool ok, const QString &location) {
            onMainThread([&, ok, location] {
                outcomes.append(ok);
                if (ok)
                    locations.append(location);
                --pending;
            });
        });
    ASSERT_TRUE(waitUntil([&] { return pending == 0; }, 10000)); // slow under the sanitizers
    EXPECT_EQ(outcomes.count(true), 2);
    const QStringList saved = QDir(pictures).entryList(QDir::Files);
    // Adding the same file twice gives two pictures; the text file is refused despite its .jpeg
    // name, so the content is checked.
    ASSERT_EQ(saved.size(), 2); // the same file twice gives two pictures
    // Each save says where its picture went.
    QStringList expected;
    for (const QString &name : saved)
        expected.append(QDir::toNativeSeparators(QDir(pictures).filePath(name)));
    locations.sort();
    EXPECT_EQ(locations, expected);
    QFile copy(QDir(pictures).filePath(saved.first()));
    copy.open(QIODevice::ReadOnly);
    // The picture text written into the source file is still inside the copy.
    EXPECT_TRUE(copy.readAll().contains("green field")); // the metadata travels with it
}

TEST(DesktopShareSheet, EachChoiceReportsWhatItDid)
{
    QTemporaryDir dir;
    const QString file = writeJpeg(QDir(dir.path()), "Sample.jpeg");
    const QString path = QDir::toNativeSeparators(file);
    QList<QUrl> opened;
    bool openerWorks = true;
    // Records each URL and reports success or failure as `openerWorks` says.
    DesktopShareSheet sheet([&](const QUrl &url) {
        opened.append(url);
        return openerWorks;
    });
    ScriptedUser user;
    // Open Folder completes even when no file manager opens, and then names the folder in its
    // message. Copy puts the file on the clipboard. Cancel (2) and a dismissed prompt (-1) do not
    // complete.
    const struct {
        int choice;
        bool openerWorks;
        ShareOutcome expected;
    } cases[] = {
        {0, true, {true, {}, {}, path}}, // the folder is open; the standard "Saved" says where
        {0, false, {true, "Open Folder", "No file manager could be opened. The picture is here:", path}},
        {1, true, {true, "Copied", "The picture is on the clipboard.", {}}},
        {2, true, {false, {}, {}, {}}},
        {-1, true, {false, {}, {}, {}}},
    };
    for (const auto &c : cases) {
        user.choice = c.choice;
        openerWorks = c.openerWorks;
        std::optional<ShareOutcome> outcome;
        sheet.share({file}, {}, user.prompt(), [&](const ShareOutcome &o) { outcome = o; });
        ASSERT_TRUE(outcome) << c.choice;
        EXPECT_EQ(outcome->completed, c.expected.completed) << c.choice;
        EXPECT_EQ(outcome->title, c.expected.title) << c.choice;
        EXPECT_EQ(outcome->message, c.expected.message) << c.choice;
        EXPECT_EQ(outcome->location, c.expected.location) << c.choice;
    }
    EXPECT_EQ(user.last.title, "Save to...");
    EXPECT_EQ(user.last.choices, (QStringList{"Open Folder", "Copy", "Cancel"}));
    // Only the two Open Folder cases opened anything, and they opened the file's folder, not the
    // file.
    EXPECT_EQ(opened, QList<QUrl>(2, QUrl::fromLocalFile(dir.path())));
    const QMimeData *copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_NE(copied, nullptr);
    // The Copy case left the file's URL on the clipboard.
    EXPECT_EQ(copied->urls(), QList<QUrl>{QUrl::fromLocalFile(file)});

    std::optional<ShareOutcome> nothing;
    // Sharing no files reports that nothing was completed.
    sheet.share({}, {}, user.prompt(), [&](const ShareOutcome &o) { nothing = o; });
    ASSERT_TRUE(nothing);
    EXPECT_FALSE(nothing->completed);
}
