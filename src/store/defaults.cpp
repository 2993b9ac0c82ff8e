/*
 * Thin entry points that forward the history calls to the shared HistoryStore and wire the store
 * into ModelManager and Discover at start-up.
 */
#include "defaults.h"

#include "historystore.h"
#include "modelmanager.h"

namespace Defaults {
QList<ProjectPtr> loadHistory()
{
    return HistoryStore::shared()->loadHistory();
}

std::optional<QString> saveHistory(const ProjectPtr &changed)
{
    return HistoryStore::shared()->saveHistory(changed, ModelManager::shared().history());
}

QList<ProjectPtr> migrateLegacyHistory()
{
    return HistoryStore::shared()->migrateLegacyHistory();
}

void install()
{
    // Runs first, so that a broken catalogue stops the program before anything is wired.
    Catalogue::shared(); // a broken catalogue is reported now, at start-up
    ModelManager::setDefaultPersistence(HistoryStore::shared());
    // The lambda delays building the samples until the feed first asks for them.
    Discover::setSampleSource([] { return Catalogue::shared().discoverSamples(); });
}
} // namespace Defaults
