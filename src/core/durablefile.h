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
std::optional<QString> replace(const QString &path, const QByteArray &bytes);
// Syncs a folder, so that renames and deletions in it survive a power cut.
std::optional<QString> syncFolder(const QString &folder);
} // namespace DurableFile
