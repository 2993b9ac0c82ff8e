#pragma once

#include <QString>
#include <chrono>
#include <optional>

// An exclusive lock on a folder, shared by every process that uses it: flock on the folder
// itself, so that no file has to be made (a full disk can still be locked) and the kernel
// releases it when a process ends, however it ends.
class FolderLock {
public:
    // How long the writers of the history folder (the store, the journal) wait for one another.
    static constexpr std::chrono::seconds historyPatience{20};

    // Waits up to patience for another holder to let go.
    FolderLock(const QString &folder, std::chrono::milliseconds patience);
    ~FolderLock(); // releases the lock
    FolderLock(const FolderLock &) = delete;
    FolderLock &operator=(const FolderLock &) = delete;

    // Why the folder is not locked; nothing when it is.
    const std::optional<QString> &failure() const { return m_failure; }

private:
    int m_fd = -1;
    std::optional<QString> m_failure;
};
