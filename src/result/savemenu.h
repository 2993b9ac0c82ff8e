#pragma once

#include "model.h"
#include "photolibrary.h"
#include "sharesheet.h"

#include <QObject>
#include <QRectF>
#include <QStringList>
#include <functional>
#include <memory>

class ResultAlertStack;

// "Save Image": writes the current picture to "Sample.jpeg" (with its prompt and settings as
// metadata unless the user turned that off) and offers "Save to Library", "Save to..." and "Cancel", with the permission and
// outcome alerts that go with them.
class SaveMenu : public QObject {
    Q_OBJECT
public:
    SaveMenu(ResultAlertStack &alerts, QString dataDirectory,
             std::shared_ptr<PhotoLibrary> library, std::shared_ptr<ShareSheet> sheet,
             QObject *parent = nullptr);

    static QString sampleFileName() { return QStringLiteral("Sample.jpeg"); }

    // Opens the menu for a generation (absent or without picture: the menu offers nothing to
    // save), anchored at the tapped control.
    void open(const ModelPtr &generation, QRectF anchor);
    // Writes the picture as "open" does, then goes straight to the share sheet.
    void openShare(const ModelPtr &generation, QRectF anchor);

    // Replaces the file with the picture, carrying description; false when it could not be written.
    static bool writePicture(const QString &path, const QImage &picture, const QString &description);

    // Runs on "OK" of the success alert (the onboarding saves the project and leaves).
    std::function<void()> onSavedOk;

signals:
    // The menu is on screen (after the picture has been written).
    void presented();

private:
    // Writes the generation's picture (off the main thread), then runs next.
    void writeThen(const ModelPtr &generation, QRectF anchor, void (SaveMenu::*next)());
    void present();
    void saveToLibrary();
    void share();
    // The success alert (with where the picture went, when known) or the failure alert;
    // title and message replace the standard texts where those would not be true.
    void showOutcome(bool saved, const QString &location = {}, const QString &title = {},
                     const QString &message = {});
    void showPermissionAlert();
    UserPrompt prompt();

    ResultAlertStack &m_alerts;
    QString m_dataDirectory;
    std::shared_ptr<PhotoLibrary> m_library;
    std::shared_ptr<ShareSheet> m_sheet;
    QStringList m_files;
    bool m_writeFailed = false; // there was a picture, but "Sample.jpeg" could not be written
    QRectF m_anchor;
};
