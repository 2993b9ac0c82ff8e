#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// Writes that either reach the disk whole or leave the old file as it was. Every step (create,
// write, flush, sync, close, rename) is checked here: QSaveFile::commit() in Qt 6.4 misses a
// failed final flush of a small file and renames an empty file over the old one.
namespace DurableFile
{
// Replaces the file at path with bytes through a synced temporary file beside it (path + "."
// and six letters or digits). Returns why it failed; the old file is then untouched and the
// temporary file is gone.
// mode: the new file's permission bits; -1 for the usual ones (0666 less the umask).
std::optional<QString> replace(const QString &path, const QByteArray &bytes, int mode = -1);
// Writes the file a person named: "-" is standard output; a symbolic link is followed and its
// target written; an existing character device or pipe is written into as it is; an existing
// regular file is replaced as replace() does, keeping its permissions; a read-only file, a
// folder and anything else are refused. Returns why it failed.
std::optional<QString> writeThrough(const QString &path, const QByteArray &bytes);
// Syncs a folder, so that renames and deletions in it survive a power cut.
std::optional<QString> syncFolder(const QString &folder);
} // namespace DurableFile
