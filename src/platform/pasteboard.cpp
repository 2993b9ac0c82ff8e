#include "pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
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
