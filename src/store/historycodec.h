#pragma once

#include "project.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QSet>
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
// The first count elements of a history file's array, read without parsing the rest of the
// file; fewer when the array is shorter, none when the text does not start as an array of objects.
QList<QJsonObject> leadingRecords(const QByteArray &json, qsizetype count);
// existing, when given, holds the names of the files in imageDirectory (saves a look per file).
ProjectPtr decodeProject(const QJsonObject &object, const QString &imageDirectory,
                         const QList<Constants::ThemePtr> &themes,
                         const QSet<QString> *existing = nullptr);
ModelPtr decodeGeneration(const QJsonObject &object, const QString &imageDirectory,
                          const QList<Constants::ThemePtr> &themes,
                          const QSet<QString> *existing = nullptr);

// The generation as stored, giving a name to each of its pictures that has none yet.
QJsonObject encodeGeneration(Model &model, const QList<Constants::ThemePtr> &themes);
QJsonObject encodeProject(Project &project, const QList<Constants::ThemePtr> &themes);
// The file names the history's records hold.
QSet<QString> referencedNames(const QList<ProjectPtr> &history);

// The identity of a project record: its "id", or for a record without a text id, one derived
// from its content (the same in every process, so a repaired record keeps one identity).
QString recordKey(const QJsonObject &record);
// Every name of a picture file of this store that the record holds, wherever it stands in it,
// also inside a longer text.
QSet<QString> storeFileNames(const QJsonObject &record);
// The record's text as an element of the pretty-printed history array, and the file's text
// from those of its elements.
QByteArray elementText(const QJsonObject &record);
QByteArray historyText(const QList<QByteArray> &elements);
} // namespace HistoryCodec
