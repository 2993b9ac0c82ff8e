#pragma once

#include "catalogue.h"
#include "project.h"

// The store's entry points: the history of the shared state and the catalogue's lists.
namespace Defaults {
// The saved history (earlier versions' history first, migrated once per installation).
QList<ProjectPtr> loadHistory();
// Writes the changed project's pictures (none when absent) and the whole current history.
// Runs on the caller's thread; screens go through ModelManager, which saves on its worker.
// Returns why the save did not reach the disk; nothing when it did.
std::optional<QString> saveHistory(const ProjectPtr &changed = {});
QList<ProjectPtr> migrateLegacyHistory();

// Checks the bundled catalogue (stopping with a message naming the broken array), then plugs
// the history store into ModelManager and the catalogue's samples into the discover feed.
// Call at start-up, before the first use of ModelManager::shared().
void install();

inline const QList<QuestionAnswer> &faqs() { return Catalogue::shared().faqs(); }
inline const QList<QuestionAnswer> &guides() { return Catalogue::shared().guides(); }
inline const QStringList &inspires() { return Catalogue::shared().inspires(); }
inline const QStringList &miniInspires() { return Catalogue::shared().miniInspires(); }
inline const QStringList &keywords() { return Catalogue::shared().keywords(); }
inline const QList<NamedPicture> &styles() { return Catalogue::shared().styles(); }
inline const QList<NamedPicture> &artists() { return Catalogue::shared().artists(); }
inline const QList<Constants::ThemePtr> &themes() { return Catalogue::shared().themes(); }
inline const QList<DiscoverSample> &discoverSamples() { return Catalogue::shared().discoverSamples(); }
inline const QList<OnboardingSample> &onboardingSamples()
{
    return Catalogue::shared().onboardingSamples();
}
} // namespace Defaults
