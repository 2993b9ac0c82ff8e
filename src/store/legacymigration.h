#pragma once

#include "project.h"

#include <QVariant>

// The history of earlier versions: a list of records kept in the preferences, with the pictures
// as files in the image directory.
namespace LegacyMigration {
// One single-generation project per well-formed record, in order; records with a missing or
// mistyped key are skipped. The projects' pictures are in memory and have no file names yet.
QList<ProjectPtr> migrate(const QVariant &historyData, const QString &imageDirectory);
} // namespace LegacyMigration
