#pragma once

#include "photolibrary.h"

#include <QString>

// The desktop stand-in for the photo library: pictures are copied into a folder (the user's
// Pictures folder by default) and access is asked once, then remembered in a settings file.
class PicturesFolderLibrary : public PhotoLibrary {
public:
    PicturesFolderLibrary(QString folder, QString accessFile);
    // The user's Pictures folder, with the answer kept beside the app's other settings.
    static std::shared_ptr<PicturesFolderLibrary> forCurrentUser();

    void requestAddOnlyAccess(const UserPrompt &ask, AccessAnswer answer) override;
    void addPicture(const QString &file, AddOutcome outcome) override;
    // The desktop has no system page for this: the remembered answer is forgotten, so the
    // next save asks again. The app's settings change it with setAllowed.
    void openAccessSettings() override;

    QString folder() const override { return m_folder; }
    Authorization authorization() const override;
    void setAllowed(bool allowed) override;

private:
    static void remember(const QString &accessFile, Authorization authorization);

    QString m_folder;
    QString m_accessFile;
};
