/*
 * Writes the shown picture to a numbered JPEG in a temporary folder on a pool thread, then
 * publishes its URL on the main thread.
 */
#include "picturefile.h"

#include "handoff.h"
#include "picturemetadata.h"
#include "savemenu.h"

#include <QDir>
#include <QPointer>

PictureFile::PictureFile(QObject *parent) : QObject(parent) {}

void PictureFile::update(const ModelPtr &generation)
{
    // Each call takes a new ticket and clears the url at once. Only the write holding the latest
    // ticket may set it again, so a slow earlier write that finishes late is ignored. Each ticket
    // names its own file.
    const quint64 ticket = ++m_ticket;
    setUrl(QUrl());
    const std::optional<QImage> picture = generation ? generation->imageOutput() : std::nullopt;
    if (!picture || !m_folder->isValid())
        return;
    const QString path = QDir(m_folder->path()).filePath(QStringLiteral("dreamloom-%1.jpeg").arg(ticket));
    const QString description = PictureMetadata::describe(*generation);
    QPointer<PictureFile> self(this);
    startInPool([self, folder = m_folder, ticket, path, picture = *picture, description] {
        const bool written = SaveMenu::writePicture(path, picture, description);
        onMainThread([self, ticket, path, written] {
            if (self && ticket == self->m_ticket && written)
                self->setUrl(QUrl::fromLocalFile(path));
        });
    });
}

void PictureFile::setUrl(const QUrl &url)
{
    if (url == m_url)
        return;
    m_url = url;
    emit urlChanged();
}
