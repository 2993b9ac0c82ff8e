/*
 * Backs the "Save Image" menu. open and openShare both first write the current picture to a fixed
 * JPEG file in the data directory on a pool thread. Back on the main thread they show the action
 * sheet or go straight to the share sheet. The written path is kept in m_files and a failed write
 * in m_writeFailed, and the library and share steps read both later. Every asynchronous callback
 * holds a QPointer and does nothing once the menu is gone.
 */
#include "savemenu.h"

#include "handoff.h"
#include "navigator.h"
#include "picturemetadata.h"
#include "picturetext.h"
#include "resultalertstack.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QSaveFile>

bool SaveMenu::writePicture(const QString &path, const QImage &picture, const QString &description)
{
    QFile::remove(path); // a failed delete is ignored; the write below replaces it anyway
    const QByteArray jpeg = PictureText::jpeg(picture, description);
    if (jpeg.isEmpty() || !QDir().mkpath(QFileInfo(path).absolutePath()))
        return false;
    // QSaveFile writes to a temporary file and renames it only on commit, so a short or failed
    // write leaves no partial file at path.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(jpeg) == jpeg.size() && file.commit();
}

SaveMenu::SaveMenu(ResultAlertStack &alerts, QString dataDirectory,
                   std::shared_ptr<PhotoLibrary> library, std::shared_ptr<ShareSheet> sheet,
                   QObject *parent)
    : QObject(parent), m_alerts(alerts), m_dataDirectory(std::move(dataDirectory)),
      m_library(std::move(library)), m_sheet(std::move(sheet))
{
}

void SaveMenu::open(const ModelPtr &generation, QRectF anchor)
{
    writeThen(generation, anchor, &SaveMenu::present);
}

void SaveMenu::openShare(const ModelPtr &generation, QRectF anchor)
{
    writeThen(generation, anchor, &SaveMenu::share);
}

void SaveMenu::writeThen(const ModelPtr &generation, QRectF anchor, void (SaveMenu::*next)())
{
    // The state is reset first, so a menu opened without a picture offers an empty file list
    // rather than the previous picture's file.
    m_anchor = anchor;
    m_files.clear();
    m_writeFailed = false;
    const std::optional<QImage> picture = generation ? generation->imageOutput() : std::nullopt;
    // With no generation or no picture, the next step runs at once with no files and with
    // m_writeFailed false, so a library save then adds nothing.
    if (!picture) {
        (this->*next)();
        return;
    }
    // Encoding a large picture takes longer than a frame: write it on a worker.
    const QString path = QDir(m_dataDirectory).filePath(sampleFileName());
    const QString description = PictureMetadata::describe(*generation);
    // The worker may finish after the menu is destroyed. The QPointer, checked on the main thread,
    // stops the member calls in that case.
    QPointer<SaveMenu> self(this);
    startInPool([self, path, picture = *picture, description, next] {
        const bool written = writePicture(path, picture, description);
        onMainThread([self, path, written, next] {
            if (!self)
                return;
            self->m_writeFailed = !written;
            if (written)
                self->m_files = {path};
            (self.data()->*next)();
        });
    });
}

void SaveMenu::present()
{
    ResultAlert::Content sheet{ResultAlert::Style::ActionSheet, QStringLiteral("Save Image")};
    sheet.choices = {{QStringLiteral("Save to Library")},
                     {QStringLiteral("Save to...")},
                     {QStringLiteral("Cancel"), Qt::white, true}};
    // Positions follow the choices: 0 saves to the library, 1 opens the share sheet, and 2
    // (Cancel) does nothing.
    m_alerts.show(sheet, [this](int position, bool) {
        if (position == 0)
            saveToLibrary();
        else if (position == 1)
            share();
    });
    emit presented();
}

UserPrompt SaveMenu::prompt()
{
    QPointer<SaveMenu> self(this);
    // The prompt may outlive the menu. In that case each question is answered with -1 at once, so
    // the asker is never left waiting.
    return [self](const UserQuestion &question, std::function<void(int)> answer) {
        if (!self) {
            answer(-1);
            return;
        }
        ResultAlert::Content content{ResultAlert::Style::Alert, question.title};
        content.message = question.message;
        // The choice at the question's cancelChoice index gets the cancel style. A cancelChoice
        // outside the list marks no choice.
        for (int i = 0; i < question.choices.size(); ++i)
            content.choices.append({question.choices.at(i), Qt::white, i == question.cancelChoice});
        self->m_alerts.show(content, [answer](int position, bool) { answer(position); });
    };
}

void SaveMenu::saveToLibrary()
{
    QPointer<SaveMenu> self(this);
    m_library->requestAddOnlyAccess(prompt(), [self](PhotoLibrary::Authorization access) {
        // The access answer is brought to the main thread before the menu's state or the alerts
        // are touched.
        onMainThread([self, access] {
            if (!self)
                return;
            if (access != PhotoLibrary::Authorization::authorized) {
                self->showPermissionAlert();
                return;
            }
            // Access is asked for even when the write failed, so the failure alert appears only
            // once access is granted.
            if (self->m_writeFailed) {
                self->showOutcome(false);
                return;
            }
            // One outcome alert is shown per file. writeThen leaves at most the one written
            // picture in m_files.
            for (const QString &file : std::as_const(self->m_files))
                self->m_library->addPicture(file, [self](bool saved, const QString &location) {
                    onMainThread([self, saved, location] {
                        if (self)
                            self->showOutcome(saved, location);
                    });
                });
        });
    });
}

void SaveMenu::share()
{
    QPointer<SaveMenu> self(this);
    // m_files is empty when there was no picture or the write failed, and the share sheet gets it
    // as it is.
    m_sheet->share(m_files, m_anchor, prompt(), [self](const ShareOutcome &outcome) {
        onMainThread([self, outcome] {
            if (self)
                self->showOutcome(outcome.completed, outcome.location, outcome.title,
                                  outcome.message);
        });
    });
}

void SaveMenu::showPermissionAlert()
{
    ResultAlert::Content alert{ResultAlert::Style::Alert,
                               QStringLiteral("Access Permission Required")};
    // Where the app keeps the answer itself (the desktop), its settings sheet changes it.
    const QString folder = m_library->folder();
    alert.message =
        folder.isEmpty()
            ? QStringLiteral("Please change the photo access permission in Settings to Add Photo Only")
            : QStringLiteral("Saved pictures go into %1, and Dreamloom is not allowed to copy "
                             "them there. Allow it with “Copy to Pictures” in "
                             "Dreamloom’s settings.")
                  .arg(QDir::toNativeSeparators(folder));
    alert.choices = {{QStringLiteral("Cancel"), Qt::white, true},
                     {QStringLiteral("Change Permission")}};
    // The library is captured as a shared pointer and appKeeps as a value, so the handler needs
    // nothing of the menu, which may be gone when the alert is answered.
    m_alerts.show(alert, [library = m_library, appKeeps = !folder.isEmpty()](int position, bool) {
        if (position != 1)
            return;
        if (appKeeps)
            Navigator::shared().openSettings();
        else
            library->openAccessSettings();
    });
}

void SaveMenu::showOutcome(bool saved, const QString &location, const QString &title,
                           const QString &message)
{
    ResultAlert::Content alert{ResultAlert::Style::Alert, title};
    // An empty title or message, for example from a share outcome that brings none, falls back to
    // the standard text for saved.
    if (title.isEmpty())
        alert.title = saved ? QStringLiteral("Saved") : QStringLiteral("Error");
    alert.message = message;
    if (message.isEmpty())
        alert.message = saved ? QStringLiteral("Image is saved to your destination")
                              : QStringLiteral("Cannot save image");
    alert.detail = location;
    alert.choices = {{QStringLiteral("OK")}};
    QPointer<SaveMenu> self(this);
    // onSavedOk runs only after a success and only while the menu still exists.
    m_alerts.show(alert, [self, saved](int, bool) {
        if (saved && self && self->onSavedOk)
            self->onSavedOk();
    });
}
