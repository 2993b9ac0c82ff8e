#pragma once

#include "undoredohandler.h"

#include <QByteArray>
#include <QImage>
#include <memory>
#include <optional>

// The edit screen's undo history of whole pictures, with bounded memory: while the pictures it
// holds as they are take more than rawBudget bytes, those farthest from the cursor (never the
// current one or its neighbours) are kept as PNG (lossless) instead, packed on a worker thread.
// A picture handed back is pixel-identical to the one pushed. Used from the main thread.
class ImageHistory {
public:
    static constexpr qsizetype defaultRawBudget = 96 * 1024 * 1024;

    // background false packs inside the call (tests and measurements).
    explicit ImageHistory(qsizetype rawBudget = defaultRawBudget, bool background = true);
    ~ImageHistory();

    void seed(const QImage &image);
    void push(const QImage &image);
    std::optional<QImage> undo(bool apply);
    std::optional<QImage> redo(bool apply);
    void clear();

    bool canUndo() const { return index() > 0; }
    bool canRedo() const { return index() + 1 < count(); }
    long index() const { return m_handler.index(); }
    qsizetype count() const { return qsizetype(m_handler.datas().size()); }
    // Bytes of picture data held, as pictures and as packed bytes.
    qsizetype heldBytes() const;
    // How many entries are held packed only.
    qsizetype packedCount() const;

private:
    struct Entry;
    using EntryPtr = std::shared_ptr<Entry>;

    std::optional<QImage> fetch(const std::optional<EntryPtr> &entry) const;
    void trim();

    UndoRedoHandler<EntryPtr> m_handler;
    qsizetype m_rawBudget;
    bool m_background;
};
