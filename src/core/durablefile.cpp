/*
 * Writes files so that readers see either the old or the new content. replace writes a temporary
 * file beside the target, syncs it and renames it over the target. writeThrough follows links
 * first, writes devices and pipes in place, and replaces regular files with their permission bits
 * kept. syncFolder makes a finished rename durable. Each call returns a message on failure and
 * nothing on success.
 */
#include "durablefile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DurableFile
{
namespace
{
QString failure(const char *step, const QString &path, int error)
{
    // Gives messages such as "cannot write /a/b: No space left on device".
    return QStringLiteral("cannot %1 %2: %3")
        .arg(QLatin1String(step), path, QString::fromLocal8Bit(std::strerror(error)));
}

QString temporaryName(const QString &path)
{
    static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    QString name = path + QLatin1Char('.');
    for (int i = 0; i < 6; ++i)
        name += QLatin1Char(letters[QRandomGenerator::global()->bounded(int(sizeof letters) - 1)]);
    return name;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    const char *data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        // A write interrupted by a signal is retried; partial writes advance and loop until every
        // byte is written.
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        data += written;
        left -= written;
    }
    return true;
}
} // namespace

std::optional<QString> replace(const QString &path, const QByteArray &bytes, int mode)
{
    QByteArray temporary;
    int fd = -1;
    for (int attempt = 0; attempt < 10 && fd < 0; ++attempt) {
        temporary = QFile::encodeName(temporaryName(path));
        // O_EXCL makes a clash with an existing name fail with EEXIST; only that error tries a new
        // name, up to 10 times.
        fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST)
            break;
    }
    if (fd < 0)
        return failure("create a file beside", path, errno);
    const auto abandon = [&](const char *step) {
        // errno is saved before close and unlink can overwrite it.
        const int error = errno;
        if (fd >= 0)
            ::close(fd);
        ::unlink(temporary.constData());
        return failure(step, path, error);
    };
    // A negative mode keeps the permissions open gave: 0666 less the umask.
    if (mode >= 0 && ::fchmod(fd, mode_t(mode)) != 0)
        return abandon("set the permissions of");
    if (!writeAll(fd, bytes))
        return abandon("write");
    // The data must reach the disk before the rename, or a crash could leave the target empty.
    if (::fsync(fd) != 0)
        return abandon("sync");
    const int closed = ::close(fd);
    fd = -1;
    // A failed close can report a delayed write error, so it abandons the temporary file too.
    if (closed != 0)
        return abandon("write");
    if (::rename(temporary.constData(), QFile::encodeName(path).constData()) != 0)
        return abandon("replace");
    return std::nullopt;
}

namespace
{
// The path a chain of symbolic links ends at (the path itself when it is none); relative links
// are read from the folder of the link.
QString linkTarget(const QString &path)
{
    constexpr int maxLinks = 40; // as the system allows
    QString current = path;
    for (int i = 0; i < maxLinks; ++i) {
        const QFileInfo info(current);
        if (!info.isSymLink())
            return current;
        current = info.symLinkTarget();
    }
    return current; // a loop: writing to it fails with its own reason
}

std::optional<QString> writeInto(const QString &path, const QByteArray &bytes)
{
    // No O_CREAT or O_TRUNC: the device or pipe must already exist.
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return failure("open", path, errno);
    const bool written = writeAll(fd, bytes);
    const int error = errno;
    if (::close(fd) != 0 || !written)
        return failure("write", path, written ? errno : error);
    return std::nullopt;
}
} // namespace

std::optional<QString> writeThrough(const QString &path, const QByteArray &bytes)
{
    // "-" means standard output.
    if (path == QLatin1String("-"))
        return writeAll(STDOUT_FILENO, bytes) ? std::nullopt
                                              : std::optional(failure("write", QStringLiteral("standard output"), errno));
    // The link's target is written, so the link itself survives the replacement.
    const QString target = linkTarget(path);
    struct stat status {};
    if (::stat(QFile::encodeName(target).constData(), &status) != 0)
        return errno == ENOENT ? replace(target, bytes) : failure("look at", target, errno);
    // Devices and pipes are written in place, because renaming over them would swap the node for a
    // plain file.
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))
        return writeInto(target, bytes);
    if (S_ISDIR(status.st_mode))
        return QStringLiteral("%1 is a folder").arg(target);
    if (!S_ISREG(status.st_mode))
        return QStringLiteral("%1 is neither a file, nor a character device, nor a pipe").arg(target);
    // A file with no write bit for anyone is refused before anything is written.
    if ((status.st_mode & 0222) == 0)
        return QStringLiteral("%1 is read-only").arg(target);
    // The permission bits are kept, for example mode 0100644 gives 0644.
    return replace(target, bytes, int(status.st_mode & 07777));
}

std::optional<QString> syncFolder(const QString &folder)
{
    const int fd =
        ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return failure("open", folder, errno);
    // errno is read before close, so the error message names the failed sync.
    const bool synced = ::fsync(fd) == 0;
    const int error = errno;
    ::close(fd);
    if (!synced)
        return failure("sync", folder, error);
    return std::nullopt;
}
} // namespace DurableFile
