/*
 * Fronts two stored choices: carryPrompt reads a preference that defaults to true and writes it
 * with an immediate sync. copyToLibrary follows the photo library's authorization and changes only
 * when the library gives a folder.
 */
#include "picturessetting.h"

#include "photolibrary.h"
#include "preferencekeys.h"
#include "preferencesstore.h"

#include <QDir>

PicturesSetting::PicturesSetting(QObject *parent)
    : PicturesSetting(PreferencesStore::shared(), PhotoLibrary::standard(), parent)
{
}

PicturesSetting::PicturesSetting(std::shared_ptr<PreferencesStore> preferences,
                                 std::shared_ptr<PhotoLibrary> library, QObject *parent)
    : QObject(parent), m_preferences(std::move(preferences)), m_library(std::move(library))
{
}

bool PicturesSetting::carryPrompt() const
{
    return m_preferences->flag(PreferenceKeys::picturesCarryPrompt, true);
}

void PicturesSetting::setCarryPrompt(bool carry)
{
    if (carry == carryPrompt())
        return;
    m_preferences->setValue(PreferenceKeys::picturesCarryPrompt, carry);
    m_preferences->sync();
    emit carryPromptChanged();
}

QString PicturesSetting::libraryFolder() const
{
    return QDir::toNativeSeparators(m_library->folder());
}

bool PicturesSetting::copyToLibrary() const
{
    return m_library->authorization() == PhotoLibrary::Authorization::authorized;
}

void PicturesSetting::setCopyToLibrary(bool allowed)
{
    // An empty folder means the system keeps the answer, so the switch is ignored and nothing is
    // signalled; an unchanged value is ignored too.
    if (libraryFolder().isEmpty() || allowed == copyToLibrary())
        return;
    m_library->setAllowed(allowed);
    emit copyToLibraryChanged();
}
