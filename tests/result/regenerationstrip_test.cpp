/*
 * Tests for RegenerationStrip, a list model over a project's re_generate list. Each test builds a
 * project with projectOf, constructs the strip over it and the fixture's ModelManager, and calls
 * start() to fill the rows. Rows are then read through data() with SelectedRole and PictureRole.
 * Later changes reach the strip as manager.postChange notifications, so tests change the project
 * first and post afterward. The fixture records every modelChange notification posted on its
 * center, so a test can count what select() announces.
 */
#include "jpeg.h"
#include "modelmanager.h"
#include "regenerationstrip.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A project of n generations, the first ones with pictures.
ProjectPtr projectOf(int n, int withPictures)
{
    auto project = Project::create();
    for (int i = 0; i < n; ++i) {
        auto model = Model::create();
        if (i < withPictures) {
            QImage picture(16, 16, QImage::Format_RGB32);
            // Each generation gets its own hue, for example i = 0 fills at hue 0 and i = 1 at hue
            // 40, so the pictures differ from one another.
            picture.fill(QColor::fromHsv(i * 40, 200, 200));
            model->setImageOutput(picture);
        }
        project->re_generate.append(model);
    }
    return project;
}

struct StripFixture : ::testing::Test {
    NotificationCenter center;
    // The manager posts through this center, which is how the observer registered in the
    // constructor receives modelChange notifications.
    ModelManager manager{nullptr, &center};
    QList<Notification> modelChanges;
    QObject observer;

    StripFixture()
    {
        center.addObserver(changeName(ChangeKind::modelChange), &observer,
                           [this](const Notification &n) { modelChanges.append(n); });
    }
    // Reads SelectedRole row by row in order, so the third of three being current reads {false,
    // false, true}.
    static QList<bool> selection(const RegenerationStrip &strip)
    {
        QList<bool> marks;
        for (int r = 0; r < strip.rowCount(); ++r)
            marks.append(strip.data(strip.index(r), RegenerationStrip::SelectedRole).toBool());
        return marks;
    }
};
} // namespace

TEST_F(StripFixture, FirstDisplayListsTheProjectWithItsCurrentGenerationSelected)
{
    auto project = projectOf(1, 1);
    RegenerationStrip strip(project, manager);
    EXPECT_EQ(strip.rowCount(), 0); // nothing before the first display
    strip.start();
    EXPECT_EQ(selection(strip), QList<bool>{true});
    EXPECT_FALSE(strip.data(strip.index(0), RegenerationStrip::PictureRole).value<QImage>().isNull());
}

TEST_F(StripFixture, PendingGenerationShowsEmptyUntilFetched)
{
    auto project = projectOf(2, 1);
    // After the swap, the generation without a picture is at position 0 while the project's
    // current generation still has one.
    std::swap(project->re_generate[0], project->re_generate[1]); // position 0 has no picture yet
    RegenerationStrip strip(project, manager);
    strip.start();
    EXPECT_TRUE(strip.data(strip.index(0), RegenerationStrip::PictureRole).value<QImage>().isNull());
    // The picture is set on the generation before regenFetch is posted. The check below shows the
    // strip reads it after that notification.
    project->re_generate[0]->setImageOutput(QImage(8, 8, QImage::Format_RGB32));
    manager.postChange(ChangeKind::regenFetch);
    EXPECT_FALSE(strip.data(strip.index(0), RegenerationStrip::PictureRole).value<QImage>().isNull());
}

TEST_F(StripFixture, APictureKeptInItsFileIsShownWithoutBeingKeptInMemory)
{
    // GIVEN a saved generation whose 512 x 768 picture lives in its file
    QTemporaryDir dir;
    const QString path = dir.filePath("output.jpeg");
    QImage picture(512, 768, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(encodeJpeg(picture)) > 0);
    file.close();
    auto project = projectOf(1, 0);
    // The size is set to the stored file's 512 x 768, so the strip can shape the cell before
    // anything is decoded.
    project->re_generate[0]->size = picture.size();
    project->re_generate[0]->setStoredOutput(LazyImage::fromFile(path));

    // WHEN the strip shows it
    RegenerationStrip strip(project, manager);
    strip.start();
    const QImage shown = strip.data(strip.index(0), RegenerationStrip::PictureRole).value<QImage>();

    // THEN a thumbnail of its shape fills the cell, and the generation did not keep the picture
    EXPECT_EQ(shown.size(), QSize(128, 192));
    // (64, 96) is the centre of the 128 x 192 thumbnail, which is 512 x 768 scaled by a quarter.
    // Qt::darkCyan is (0, 128, 128), and JPEG is lossy, so red near 0 and green and blue near 128
    // may drift by up to 6 in total.
    const QColor centre = shown.pixelColor(64, 96);
    EXPECT_LE(centre.red() + qAbs(centre.green() - 128) + qAbs(centre.blue() - 128), 6)
        << centre.name().toStdString();
    // The LazyImage is not loaded, so the thumbnail came from the file without the full picture
    // being kept in the generation.
    EXPECT_FALSE(project->re_generate[0]->storedImageOutput().isLoaded());
}

TEST_F(StripFixture, RemovingTheLastOfThreeMarksTheNewCurrent)
{
    auto project = projectOf(3, 3);
    // Makes the last of the three generations current, so only row 2 is selected.
    project->index = 2;
    RegenerationStrip strip(project, manager);
    strip.start();
    EXPECT_EQ(selection(strip), (QList<bool>{false, false, true}));

    project->deleteCurrent();
    // The qint64 payload is the position removed. After it, the strip has two rows and marks the
    // new current, now at position 1.
    manager.postChange(ChangeKind::regenRemove, qint64(2));
    EXPECT_EQ(selection(strip), (QList<bool>{false, true}));

    manager.postChange(ChangeKind::regenRemove, QStringLiteral("2")); // not a position: ignored
    // With no payload either, the notification is ignored and no row is removed.
    manager.postChange(ChangeKind::regenRemove);
    EXPECT_EQ(strip.rowCount(), 2);
}

TEST_F(StripFixture, TapSelectsAndAnnounces)
{
    auto project = projectOf(3, 3);
    RegenerationStrip strip(project, manager);
    strip.start();

    // Selecting position 2 while 0 is current sets index to 2 and preindex to the previous index,
    // 0.
    strip.select(2);
    EXPECT_EQ(project->index, 2);
    EXPECT_EQ(project->preindex, 0);
    EXPECT_EQ(selection(strip), (QList<bool>{false, false, true}));
    // This posts a second modelChange whose position is 2, and preindex also becomes 2.
    strip.select(2); // the selected one again: announced with its own position
    ASSERT_EQ(modelChanges.size(), 2);
    EXPECT_EQ(modelChanges[1].position(), 2);
    EXPECT_EQ(project->preindex, 2);
}
