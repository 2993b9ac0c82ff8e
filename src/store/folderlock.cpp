/*
 * Takes an exclusive flock on a folder's own descriptor. The constructor polls with non-blocking
 * attempts until it gets the lock, the patience runs out, or a real error occurs. The open
 * descriptor is the lock, so it is held until the destructor closes it.
 */
#include "folderlock.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <thread>
#include <unistd.h>

namespace {
QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}
} // namespace

FolderLock::FolderLock(const QString &folder, std::chrono::milliseconds patience)
{
    m_fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (m_fd < 0) {
        m_failure = QStringLiteral("cannot open %1: %2").arg(folder, systemError(errno));
        return;
    }
    const auto deadline = std::chrono::steady_clock::now() + patience;
    // The deadline is checked only after a failed attempt, so a zero patience still gets one try.
    // Polling every 5 ms, twenty seconds of patience allows roughly four thousand tries.
    while (::flock(m_fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (error == EWOULDBLOCK && std::chrono::steady_clock::now() > deadline) {
            m_failure = QStringLiteral("another process kept the history in %1 busy").arg(folder);
        } else if (error != EWOULDBLOCK && error != EINTR) {
            m_failure = QStringLiteral("cannot lock %1: %2").arg(folder, systemError(error));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            continue;
        }
        ::close(m_fd);
        // Setting the descriptor to -1 tells the destructor there is nothing to close, so
        // failure() alone says the lock was not taken.
        m_fd = -1;
        return;
    }
}

FolderLock::~FolderLock()
{
    if (m_fd >= 0)
        ::close(m_fd);
}
