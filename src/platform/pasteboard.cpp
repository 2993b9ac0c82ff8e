/*
 * Provides the process-wide pasteboard and the system clipboard's version of it. general() builds
 * the default on first use under a mutex: the clipboard when the application object is a
 * QGuiApplication, otherwise a pasteboard in memory. setGeneral replaces it, and after setting
 * null the next general() chooses again.
 */
#include "pasteboard.h"

#include <QClipboard>
#include <QBuffer>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QUrl>
#include <mutex>

namespace {
std::mutex generalMutex;
std::shared_ptr<Pasteboard> &generalSlot()
{
    static std::shared_ptr<Pasteboard> slot;
    return slot;
}
} // namespace

std::shared_ptr<Pasteboard> Pasteboard::general()
{
    std::lock_guard lock(generalMutex);
    if (!generalSlot()) {
        if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
            generalSlot() = std::make_shared<ClipboardPasteboard>();
        else
            generalSlot() = std::make_shared<MemoryPasteboard>();
    }
    return generalSlot();
}

void Pasteboard::setGeneral(std::shared_ptr<Pasteboard> pasteboard)
{
    std::lock_guard lock(generalMutex);
    generalSlot() = std::move(pasteboard);
}

std::optional<QString> ClipboardPasteboard::text() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

void ClipboardPasteboard::setText(const QString &text)
{
    QGuiApplication::clipboard()->setText(text);
}

// Checks in order: copied files, where only the first URL counts and a remote one gives an empty
// Picture; then PNG bytes as the source application stored them; then any other image, encoded
// here as PNG.
Pasteboard::Picture ClipboardPasteboard::picture() const
{
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return {};
    // A copied file: the first one, when it is on this machine.
    if (data->hasUrls()) {
        const QList<QUrl> urls = data->urls();
        return urls.first().isLocalFile() ? Picture{urls.first().toLocalFile(), {}} : Picture{};
    }
    // PNG as the copying application wrote it keeps its text chunks.
    if (data->hasFormat(QStringLiteral("image/png")))
        return {{}, data->data(QStringLiteral("image/png"))};
    if (!data->hasImage())
        return {};
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    qvariant_cast<QImage>(data->imageData()).save(&buffer, "PNG");
    return {{}, bytes};
}
