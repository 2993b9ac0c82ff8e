#pragma once

#include "project.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <optional>

// The history file's format: a JSON array of projects, each with its generations and the names
// of their picture files in the image directory.
namespace HistoryCodec {
enum class FileKind { input, output, outputCopy };

// A new name for a picture file of this store: a UUID and the kind's suffix.
QString newFileName(FileKind kind);
// Whether this store makes files of that name (a picture, or a picture being written).
bool isStoreFileName(const QString &name);
// A name that stays inside its folder (no separators, not "." or "..").
bool isPlainFileName(const QString &name);

// The projects of a history file; none when the text is not a JSON array of objects.
// Pictures stay in their files until first use; projects without generations are left out.
std::optional<QList<ProjectPtr>> decodeHistory(const QByteArray &json,
                                               const QString &imageDirectory,
                                               const QList<Constants::ThemePtr> &themes);
ProjectPtr decodeProject(const QJsonObject &object, const QString &imageDirectory,
                         const QList<Constants::ThemePtr> &themes);
ModelPtr decodeGeneration(const QJsonObject &object, const QString &imageDirectory,
                          const QList<Constants::ThemePtr> &themes);

// The generation as stored, giving a name to each of its pictures that has none yet.
QJsonObject encodeGeneration(Model &model, const QList<Constants::ThemePtr> &themes);
QJsonObject encodeProject(Project &project, const QList<Constants::ThemePtr> &themes);
// The file names the history's records hold.
QSet<QString> referencedNames(const QList<ProjectPtr> &history);
} // namespace HistoryCodec
