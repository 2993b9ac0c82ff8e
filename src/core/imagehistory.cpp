/*
 * Wraps UndoRedoHandler with entries that hold a picture, its PNG bytes, or both, and keeps the
 * raw pictures near a byte budget. push, and undo or redo when applied, call trim, which packs the
 * entries farthest from the cursor. fetch decodes a packed entry on demand and keeps both forms,
 * so a later trim can drop the pixels again without encoding. In background mode the packing flag
 * marks an entry whose PNG is being made on the pool; the result returns on the main thread
 * through a weak pointer, and entries already gone are skipped.
 */
#include "imagehistory.h"

#include "handoff.h"

#include <QBuffer>
#include <algorithm>

// One picture of the history: as it is, or PNG bytes, or both (a packed picture that was
// fetched again, which can drop its pixels at once).
struct ImageHistory::Entry {
    QImage image;
    QByteArray packed;
    // The pushed format is kept so that a decoded PNG is converted back to it and matches the
    // original pixels.
    QImage::Format format = QImage::Format_Invalid;
    bool packing = false;

    // Counts both forms, so an entry that was fetched again after packing counts twice until trim
    // drops its pixels.
    qsizetype bytes() const { return (image.isNull() ? 0 : image.sizeInBytes()) + packed.size(); }
};

namespace {
// PNG keeps these formats exactly; others (premultiplied alpha) stay as they are.
bool packable(const QImage &image)
{
    switch (image.format()) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_RGB888:
    case QImage::Format_Grayscale8:
        return true;
    default:
        return false;
    }
}

QByteArray packPng(const QImage &image)
{
    constexpr int fastestCompression = 80; // zlib level 1
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // An empty result means failure; everywhere else an empty packed array reads as "not packed".
    if (!image.save(&buffer, "PNG", fastestCompression))
        return {};
    return bytes;
}
} // namespace

ImageHistory::ImageHistory(qsizetype rawBudget, bool background)
    : m_rawBudget(rawBudget), m_background(background)
{
}

ImageHistory::~ImageHistory() = default;

void ImageHistory::seed(const QImage &image)
{
    // Seeding starts the history without a trim; only a later push, undo or redo checks the
    // budget.
    m_handler.seed(std::make_shared<Entry>(Entry{image, {}, image.format()}));
}

void ImageHistory::push(const QImage &image)
{
    m_handler.push(std::make_shared<Entry>(Entry{image, {}, image.format()}));
    trim();
}

std::optional<QImage> ImageHistory::undo(bool apply)
{
    const std::optional<QImage> image = fetch(m_handler.undo(apply));
    if (apply)
        trim();
    return image;
}

std::optional<QImage> ImageHistory::redo(bool apply)
{
    const std::optional<QImage> image = fetch(m_handler.redo(apply));
    if (apply)
        trim();
    return image;
}

void ImageHistory::clear()
{
    m_handler.clear();
}

qsizetype ImageHistory::heldBytes() const
{
    qsizetype total = 0;
    for (const EntryPtr &entry : m_handler.datas())
        total += entry->bytes();
    return total;
}

qsizetype ImageHistory::packedCount() const
{
    return std::count_if(m_handler.datas().begin(), m_handler.datas().end(),
                         [](const EntryPtr &entry) { return entry->image.isNull() && !entry->packed.isEmpty(); });
}

std::optional<QImage> ImageHistory::fetch(const std::optional<EntryPtr> &entry) const
{
    if (!entry)
        return std::nullopt;
    Entry &e = **entry;
    // Decoding fills image but keeps packed, so dropping the pixels later needs no new encoding.
    if (e.image.isNull() && !e.packed.isEmpty())
        e.image = QImage::fromData(e.packed, "PNG").convertToFormat(e.format);
    return e.image;
}

void ImageHistory::trim()
{
    const auto &datas = m_handler.datas();
    qsizetype raw = 0;
    for (const EntryPtr &entry : datas)
        raw += entry->image.isNull() ? 0 : entry->image.sizeInBytes();
    // Farthest from the cursor first; the current picture and its neighbours stay as they are.
    std::vector<long> order;
    // Example: six entries with the cursor at 2 give candidates 0, 4 and 5. Sorted by distance, 5
    // (distance 3) comes first, then 0 and 4 (distance 2) in their original order, because the
    // sort is stable.
    for (long i = 0; i < long(datas.size()); ++i)
        if (std::abs(i - index()) > 1)
            order.push_back(i);
    std::stable_sort(order.begin(), order.end(),
                     [this](long a, long b) { return std::abs(a - index()) > std::abs(b - index()); });
    for (long i : order) {
        // The budget is checked before each candidate, so packing stops as soon as the raw total
        // fits.
        if (raw <= m_rawBudget)
            return;
        const EntryPtr &entry = datas[size_t(i)];
        if (entry->image.isNull() || entry->packing || !packable(entry->image))
            continue;
        // The raw count drops as soon as an entry is chosen, before any background result arrives,
        // so one trim packs no more than it needs.
        raw -= entry->image.sizeInBytes();
        if (!entry->packed.isEmpty()) {
            entry->image = QImage();
            continue;
        }
        if (!m_background) {
            entry->packed = packPng(entry->image);
            if (!entry->packed.isEmpty())
                entry->image = QImage();
            continue;
        }
        entry->packing = true;
        std::weak_ptr<Entry> weak = entry;
        // The image is captured by value, so the worker holds its own reference to the pixels
        // while the main thread goes on using the entry.
        startInPool([weak, image = entry->image] {
            QByteArray packed = packPng(image);
            onMainThread([weak, packed = std::move(packed)] {
                const EntryPtr target = weak.lock();
                if (!target)
                    return;
                // The flag is cleared even when encoding failed, so a later trim can try that
                // entry again.
                target->packing = false;
                if (packed.isEmpty())
                    return;
                target->packed = packed;
                target->image = QImage();
            });
        });
    }
}
