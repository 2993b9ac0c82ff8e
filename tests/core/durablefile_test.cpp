// Writing the file a person named: through links, into devices and pipes, never replacing what
// is not a regular file, keeping a file's permissions.
#include "durablefile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <thread>
#include <unistd.h>

namespace {
// "(unreadable)" stands for a folder or missing path, so those cases compare as content too.
QByteArray contentOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)");
}

void writeFile(const QString &path, const QByteArray &bytes, int mode)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // chmod after writing sets the exact mode whatever the umask is.
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);
}

mode_t modeOf(const QString &path)
{
    // lstat describes a link itself rather than its target; a failed call leaves the zeroed
    // status.
    struct stat status {};
    ::lstat(QFile::encodeName(path).constData(), &status);
    return status.st_mode;
}
} // namespace

TEST(DurableFile, WriteThroughWritesWhatThePathNamesAndNothingElse)
{
    // With umask 0022, a new file gets 0666 & ~0022 = 0644 and a new folder 0755, as the cases
    // expect; the old umask is put back on every exit.
    const mode_t umask = ::umask(0022);
    QTemporaryDir dir;
    const QString folder = dir.path();
    const QByteArray picture("a picture's bytes");
    auto path = [&](const char *name) { return QDir(folder).filePath(QLatin1String(name)); };

    // A device node like the machine's /dev/null, made here.
    if (::mknod(QFile::encodeName(path("null")).constData(), S_IFCHR | 0644, makedev(1, 3)) != 0) {
        ::umask(umask);
        // On CI a missing device node fails the test instead of skipping it.
        if (qEnvironmentVariableIsSet("CI"))
            FAIL() << "CI runs as root and must be able to make a device node";
        GTEST_SKIP() << "making a device node needs root";
    }
    ASSERT_EQ(::mkfifo(QFile::encodeName(path("fifo")).constData(), 0600), 0);
    writeFile(path("target"), "old", 0640);
    // The relative target makes link point at target in the same folder.
    ASSERT_TRUE(QFile::link(QStringLiteral("target"), path("link")));
    writeFile(path("readonly"), "old", 0444);
    writeFile(path("private"), "old", 0600);
    QDir().mkdir(path("folder"));

    const struct Case {
        const char *name;
        bool written;
        const char *check; // the path whose content and mode are checked afterwards
        mode_t mode;       // its type and permissions afterwards
        QByteArray content;
    } cases[] = {
        {"null", true, "null", S_IFCHR | 0644, QByteArray()}, // still a device, its content gone
        {"fifo", true, "fifo", S_IFIFO | 0600, picture},       // read at the other end
        {"link", true, "target", S_IFREG | 0640, picture},
        {"readonly", false, "readonly", S_IFREG | 0444, "old"},
        {"private", true, "private", S_IFREG | 0600, picture},
        {"folder", false, "folder", S_IFDIR | 0755, "(unreadable)"},
        {"new", true, "new", S_IFREG | (0666 & ~0022), picture},
    };
    for (const Case &c : cases) {
        QByteArray read;
        std::thread reader;
        // Opening a fifo for writing blocks until a reader opens it, so the reader thread must
        // start before the write.
        if (QLatin1String(c.name) == QLatin1String("fifo"))
            reader = std::thread([&] { read = contentOf(path("fifo")); });
        const std::optional<QString> failure = DurableFile::writeThrough(path(c.name), picture);
        if (reader.joinable())
            reader.join();
        EXPECT_EQ(!failure, c.written) << c.name << ": " << failure.value_or(QString()).toStdString();
        // Each failure message has to name the path it could not write.
        EXPECT_TRUE(!failure || failure->contains(path(c.name))) << failure.value_or(QString()).toStdString();
        EXPECT_EQ(modeOf(path(c.check)) & 07777, c.mode & 07777) << c.name;
        EXPECT_EQ(modeOf(path(c.check)) & S_IFMT, c.mode & S_IFMT) << c.name;
        const bool fifo = QLatin1String(c.name) == QLatin1String("fifo");
        // Reading a device gives back nothing, so only its type and mode are checked.
        if (!S_ISCHR(c.mode)) { // a device keeps nothing
            EXPECT_EQ(fifo ? read : contentOf(path(c.check)), c.content) << c.name;
        }
    }
    ::umask(umask);
    EXPECT_TRUE(QFileInfo(path("link")).isSymLink());
    // Seven entries remain: null, fifo, target, link, readonly, private and new; any temporary
    // left behind would raise the count.
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::System | QDir::Hidden).size(), 7); // no temporaries left
}
