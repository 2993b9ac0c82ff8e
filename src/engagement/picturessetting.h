#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>
#include <memory>

class PhotoLibrary;
class PreferencesStore;

// The settings of saved pictures: whether they carry their prompt and settings (on unless
// turned off), and, where the app keeps the photo library's answer itself (the desktop),
// whether "Save to Library" may copy them into the library's folder.
class PicturesSetting : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool carryPrompt READ carryPrompt WRITE setCarryPrompt NOTIFY carryPromptChanged)
    Q_PROPERTY(QString libraryFolder READ libraryFolder CONSTANT)
    Q_PROPERTY(bool copyToLibrary READ copyToLibrary WRITE setCopyToLibrary NOTIFY copyToLibraryChanged)
public:
    explicit PicturesSetting(QObject *parent = nullptr);
    PicturesSetting(std::shared_ptr<PreferencesStore> preferences,
                    std::shared_ptr<PhotoLibrary> library, QObject *parent = nullptr);

    bool carryPrompt() const;
    void setCarryPrompt(bool carry);
    // The folder "Save to Library" copies into; empty where the system keeps the answer.
    QString libraryFolder() const;
    bool copyToLibrary() const;
    void setCopyToLibrary(bool allowed);

signals:
    void carryPromptChanged();
    void copyToLibraryChanged();

private:
    std::shared_ptr<PreferencesStore> m_preferences;
    std::shared_ptr<PhotoLibrary> m_library;
};
