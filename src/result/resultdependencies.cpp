/*
 * Builds the screen's production dependencies from the app's shared stores. These are the standard
 * services, photo library, share sheet and data directory, a journal in the history store's data
 * directory, its image directory and the shared waiting list.
 */
#include "result.h"

#include "historystore.h"
#include "journal.h"
#include "navigator.h"
#include "photolibrary.h"
#include "preferencekeys.h"
#include "preferencesstore.h"
#include "sharesheet.h"
#include "waitingrequests.h"

Result::Dependencies Result::standardDependencies()
{
    Dependencies dependencies{ResultServices::standard(), PhotoLibrary::standard(),
                              ShareSheet::standard(), HistoryStore::standardDataDirectory()};
    const auto store = HistoryStore::shared();
    dependencies.journal = std::make_shared<Journal>(store->dataDirectory());
    dependencies.imageDirectory = store->imageDirectory();
    dependencies.waiting = &WaitingRequests::shared();
    // Both callbacks reach their shared singletons only when called. The preference is synced at
    // once so the onboarding mark reaches storage.
    dependencies.ratingCheck = [](QObject *presenter) { Navigator::shared().checkRating(presenter); };
    dependencies.markOnboarded = [] {
        auto preferences = PreferencesStore::shared();
        preferences->setValue(PreferenceKeys::didOnboard, true);
        preferences->sync();
    };
    return dependencies;
}
