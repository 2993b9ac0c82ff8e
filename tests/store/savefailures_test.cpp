// Saves that cannot reach the disk, with real files: a full filesystem, a file-size limit, a
// read-only folder, a picture folder that is a file, an unreadable history that cannot be moved
// aside, and two processes saving into one folder at once. A failed save is reported and leaves
// the history and every earlier picture as they were.
#include "eventloop.h"
#include "historycodec.h"
#include "historystorefixture.h"
#include "modelmanager.h"
#include "needsrights.h"

#include <QProcess>
#include <cerrno>
#include <cstring>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace
{
QByteArray contents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every file below folder with its contents.
QMap<QString, QByteArray> snapshotOf(const QString &folder)
{
    QMap<QString, QByteArray> files;
    QDir dir(folder);
    for (const QFileInfo &entry :
         dir.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (entry.isDir()) {
            for (auto [name, bytes] : snapshotOf(entry.filePath()).asKeyValueRange())
                files.insert(entry.fileName() + "/" + name, bytes);
        } else {
            files.insert(entry.fileName(), contents(entry.filePath()));
        }
    }
    return files;
}

struct SaverRun {
    int exitCode = -1;
    QString err;
};

SaverRun storeSaver(const QStringList &arguments)
{
    QProcess saver;
    saver.start(QStringLiteral(STORE_SAVER), arguments);
    EXPECT_TRUE(saver.waitForFinished(120000));
    return {saver.exitStatus() == QProcess::NormalExit ? saver.exitCode() : -1,
            QString::fromLocal8Bit(saver.readAllStandardError())};
}
} // namespace

class SaveFailureTest : public HistoryStoreTest {
protected:
    void TearDown() override
    {
        if (!m_bound.isEmpty())
            ::umount2(QFile::encodeName(m_bound).constData(), MNT_DETACH);
        if (m_mounted)
            ::umount2(QFile::encodeName(mountPoint()).constData(), MNT_DETACH);
        QFile::setPermissions(store->dataDirectory(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile::setPermissions(store->imageDirectory(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    QString mountPoint() const { return dir.filePath("Dreamloom"); }

    // Puts the store's folder on a tmpfs of that size; needs root (the test is skipped otherwise).
    bool mountSmallDisk(int kilobytes)
    {
        if (::geteuid() != 0)
            return false;
        QDir().mkpath(mountPoint());
        const QByteArray options = "size=" + QByteArray::number(kilobytes) + "k";
        m_mounted = ::mount("tmpfs", QFile::encodeName(mountPoint()).constData(), "tmpfs", 0,
                            options.constData()) == 0;
        if (m_mounted) {
            m_options = options;
            store = makeStore();
        }
        return m_mounted;
    }

    // Makes the store's folders unwritable: a read-only remount as root, permissions otherwise.
    void makeReadOnly()
    {
        if (m_mounted) {
            ASSERT_EQ(::mount(nullptr, QFile::encodeName(mountPoint()).constData(), nullptr,
                              MS_REMOUNT | MS_RDONLY, m_options.constData()),
                      0)
                << std::strerror(errno);
            return;
        }
        QFile::setPermissions(store->imageDirectory(), QFile::ReadOwner | QFile::ExeOwner);
        QFile::setPermissions(store->dataDirectory(), QFile::ReadOwner | QFile::ExeOwner);
    }

    // Fills the filesystem of path until a write fails.
    static void fill(const QString &path)
    {
        QFile ballast(path);
        ASSERT_TRUE(ballast.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        while (ballast.write(block) == block.size() && ballast.flush()) {
        }
    }

    QStringList temporaries() const
    {
        QStringList found;
        for (const QString &name : snapshotOf(store->dataDirectory()).keys())
            if (QRegularExpression("\\.[A-Za-z0-9]{6}$").match(name).hasMatch())
                found << name;
        return found;
    }

    bool m_mounted = false;
    QByteArray m_options;
    QString m_bound;
};

TEST_F(SaveFailureTest, AFullDiskFailsTheSaveKeepsTheHistoryAndALaterSaveWritesTheProject)
{
    if (!mountSmallDisk(512))
        DREAMLOOM_SKIP_WITHOUT_RIGHTS(
            "mounting a small tmpfs needs root; run as root to check a full disk");
    auto first = projectWithPicture(Qt::blue, true);
    ASSERT_EQ(store->saveHistory(first, {first}), std::nullopt);
    const auto before = snapshotOf(store->dataDirectory());
    fill(mountPoint() + "/ballast");

    // Only the list is written here: the old failure turned "data.json" into an empty file.
    const auto deletion = store->saveHistory(nullptr, {});
    ASSERT_TRUE(deletion);
    EXPECT_TRUE(deletion->contains("No space left on device")) << *deletion;
    auto second = projectWithPicture(Qt::yellow);
    const auto save = store->saveHistory(second, {second, first});
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->contains("No space left on device")) << *save;
    auto now = snapshotOf(store->dataDirectory());
    now.remove("ballast");
    EXPECT_EQ(now, before);
    EXPECT_EQ(temporaries(), QStringList());

    // Space again: the next save of any kind writes the project that failed.
    QFile::remove(mountPoint() + "/ballast");
    ASSERT_EQ(store->saveHistory(nullptr, {second, first}), std::nullopt);
    const QList<ProjectPtr> reloaded = makeStore()->loadHistory();
    ASSERT_EQ(reloaded.size(), 2);
    EXPECT_EQ(reloaded.at(0)->id, second->id);
    EXPECT_TRUE(samePicture(*reloaded.at(0)->currentModel()->imageOutput(),
                            filledImage(64, 48, Qt::yellow)));
    EXPECT_TRUE(
        samePicture(*reloaded.at(1)->currentModel()->imageOutput(), filledImage(64, 48, Qt::blue)));
}

TEST_F(SaveFailureTest, APictureOverTheFileSizeLimitKeepsTheEarlierPictureAndTheList)
{
    auto project = projectWithPicture(Qt::blue, true);
    ASSERT_EQ(store->saveHistory(project, {project}), std::nullopt);
    const auto before = snapshotOf(store->dataDirectory());

    // The saver gives the project a large new picture under a 20 kB limit per file.
    const SaverRun run = storeSaver({"repaint", dir.path(), "20000"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("File too large")) << run.err.toStdString();
    EXPECT_EQ(snapshotOf(store->dataDirectory()), before);
    const QList<ProjectPtr> reloaded = makeStore()->loadHistory();
    ASSERT_EQ(reloaded.size(), 1);
    EXPECT_TRUE(
        samePicture(*reloaded.at(0)->currentModel()->imageOutput(), filledImage(64, 48, Qt::blue)));

    // Within the limit the same save goes through.
    EXPECT_EQ(storeSaver({"repaint", dir.path(), "100000000"}).exitCode, 0);
    EXPECT_NE(snapshotOf(store->dataDirectory()), before);
}

TEST_F(SaveFailureTest, AReadOnlyFolderFailsEverySaveAndStillLoads)
{
    // As root the folder is made read-only by a remount, else by its permissions.
    if (!mountSmallDisk(512) && ::geteuid() == 0)
        DREAMLOOM_SKIP_WITHOUT_RIGHTS("cannot mount a tmpfs here, and permissions do not bind root");
    auto first = projectWithPicture(Qt::blue);
    ASSERT_EQ(store->saveHistory(first, {first}), std::nullopt);
    const auto before = snapshotOf(store->dataDirectory());
    makeReadOnly();

    auto second = projectWithPicture(Qt::red);
    const auto save = store->saveHistory(second, {second, first});
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->contains(store->dataDirectory())) << *save;
    EXPECT_TRUE(store->saveHistory(nullptr, {}));
    EXPECT_EQ(snapshotOf(store->dataDirectory()), before);
    const QList<ProjectPtr> reloaded = makeStore()->loadHistory();
    ASSERT_EQ(reloaded.size(), 1);
    EXPECT_EQ(reloaded.at(0)->id, first->id);
}

TEST_F(SaveFailureTest, AnUnreadableHistoryThatCannotBeMovedAsideFailsEverySave)
{
    // A file mounted over "data.json" cannot be renamed (EBUSY); mounting needs root.
    if (::geteuid() != 0)
        DREAMLOOM_SKIP_WITHOUT_RIGHTS("needs root to bind-mount a file over data.json");
    const QString garbage = dir.filePath("garbage.json");
    QFile file(garbage);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[{\"id\": ");
    file.close();
    writeHistoryFile(QByteArray());
    if (::mount(QFile::encodeName(garbage).constData(),
                QFile::encodeName(store->historyFilePath()).constData(), nullptr, MS_BIND,
                nullptr) != 0)
        DREAMLOOM_SKIP_WITHOUT_RIGHTS(std::string("cannot bind-mount here: ") + std::strerror(errno));
    m_bound = store->historyFilePath();
    const auto before = snapshotOf(store->dataDirectory());

    EXPECT_TRUE(store->loadHistory().isEmpty());
    auto project = projectWithPicture(Qt::blue);
    const auto save = store->saveHistory(project, {project});
    ASSERT_TRUE(save);
    EXPECT_EQ(*save, "the history file " + store->historyFilePath() +
                         " cannot be read and could not be moved aside");
    EXPECT_TRUE(store->saveHistory(nullptr, {}));
    EXPECT_EQ(snapshotOf(store->dataDirectory()), before);
}

TEST_F(SaveFailureTest, APictureFolderThatIsAFileFailsTheSaveBeforeTheListNamesThePictures)
{
    QDir(store->imageDirectory()).removeRecursively();
    QFile blocker(store->imageDirectory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    auto project = projectWithPicture(Qt::blue);
    const auto save = makeStore()->saveHistory(project, {project});
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->contains(store->imageDirectory())) << *save;
    EXPECT_FALSE(QFile::exists(store->historyFilePath()));
}

// Through the shared state: the failure is announced with the user's message, the project
// stays in the history, and a later save writes it once the folder can take it.
TEST_F(SaveFailureTest, AFailedSaveIsAnnouncedAndTheProjectIsWrittenByALaterSave)
{
    QDir(store->imageDirectory()).removeRecursively();
    QFile blocker(store->imageDirectory());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();

    NotificationCenter center;
    ModelManager manager(makeStore(), &center);
    QStringList announced;
    QObject::connect(&manager, &ModelManager::saveFailed,
                     [&](const QString &message) { announced << message; });
    auto failed = projectWithPicture(Qt::blue);
    manager.saveProject(failed);
    const auto failure = manager.waitForSaves();
    ASSERT_TRUE(failure);
    ASSERT_TRUE(waitUntil([&] { return !announced.isEmpty(); }));
    EXPECT_TRUE(announced.at(0).startsWith("Your work could not be saved: ")) << announced.at(0);
    EXPECT_TRUE(announced.at(0).contains(*failure));
    ASSERT_EQ(manager.history().size(), 1);
    EXPECT_EQ(manager.history().at(0), failed);

    ASSERT_TRUE(QFile::remove(store->imageDirectory()));
    ASSERT_TRUE(QDir().mkpath(store->imageDirectory()));
    auto later = projectWithPicture(Qt::green);
    manager.saveProject(later);
    EXPECT_EQ(manager.waitForSaves(), std::nullopt);
    const QList<ProjectPtr> reloaded = makeStore()->loadHistory();
    ASSERT_EQ(reloaded.size(), 2);
    EXPECT_EQ(reloaded.at(0)->id, later->id);
    EXPECT_EQ(reloaded.at(1)->id, failed->id);
    EXPECT_TRUE(
        samePicture(*reloaded.at(1)->currentModel()->imageOutput(), filledImage(64, 48, Qt::blue)));
}

// Two processes, each loading once and then saving new projects one by one into the same
// folder: every project of both ends up in the history with all its pictures.
TEST_F(SaveFailureTest, TwoProcessesSavingAtOnceKeepEveryProjectAndPicture)
{
    constexpr int perProcess = 15;
    QProcess a, b;
    a.start(QStringLiteral(STORE_SAVER), {"add", dir.path(), QString::number(perProcess), "A"});
    b.start(QStringLiteral(STORE_SAVER), {"add", dir.path(), QString::number(perProcess), "B"});
    ASSERT_TRUE(a.waitForFinished(120000) && b.waitForFinished(120000));
    EXPECT_EQ(a.exitCode(), 0) << a.readAllStandardError().toStdString();
    EXPECT_EQ(b.exitCode(), 0) << b.readAllStandardError().toStdString();

    const QList<ProjectPtr> history = makeStore()->loadHistory();
    QStringList prompts;
    for (const ProjectPtr &project : history) {
        const ModelPtr model = project->currentModel();
        prompts << model->prompt;
        ASSERT_TRUE(model->imageOutput()) << model->prompt;
        EXPECT_TRUE(QFile::exists(imagePath(*model->imageOutputName)));
        EXPECT_TRUE(QFile::exists(imagePath(*model->imageOutputPreviewName)));
        if (model->imageInput) {
            EXPECT_FALSE(model->imageInput->image().isNull()) << model->prompt;
        }
    }
    prompts.sort();
    QStringList expected;
    for (const char *tag : {"A", "B"})
        for (int n = 0; n < perProcess; ++n)
            expected << QStringLiteral("%1 %2").arg(tag).arg(n);
    expected.sort();
    EXPECT_EQ(prompts, expected);
}
