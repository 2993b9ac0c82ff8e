/*
 * Keeps a picture's state behind a shared pointer, so every copy shares one decode. A state is in
 * memory, file-backed, or derived from another state. image decodes once under the state's mutex
 * and sets decoded even on failure, so a file that failed is not read again. size avoids decoding:
 * it uses the decoded picture, or the source's size passed through sizeOf, or the file header.
 */
#include "lazyimage.h"

#include <QImageReader>

LazyImage::LazyImage(std::optional<QImage> image)
{
    // An absent picture leaves no state, so isPresent is false and every query returns empty.
    if (!image)
        return;
    m_state = std::make_shared<State>();
    m_state->image = std::move(image);
    m_state->decoded = true;
}

LazyImage LazyImage::fromFile(const QString &path)
{
    LazyImage result;
    result.m_state = std::make_shared<State>();
    result.m_state->path = path;
    return result;
}

LazyImage LazyImage::derived(const LazyImage &source, std::function<QImage(const QImage &)> make,
                             std::function<QSize(QSize)> sizeOf)
{
    if (!source.m_state)
        return {};
    auto state = std::make_shared<State>();
    state->source = source.m_state;
    state->make = std::move(make);
    state->sizeOf = std::move(sizeOf);
    return LazyImage(std::move(state));
}

std::optional<QImage> LazyImage::image() const
{
    if (!m_state)
        return std::nullopt;
    std::lock_guard lock(m_state->mutex);
    // The source is decoded while this state's lock is held; the source locks its own, separate
    // mutex.
    if (!m_state->decoded && m_state->source) {
        if (auto from = LazyImage(m_state->source).image())
            m_state->image = m_state->make(*from);
        m_state->decoded = true;
    } else if (!m_state->decoded) {
        QImageReader reader(m_state->path);
        // Auto-transform applies the file's orientation metadata, so the pixels read here agree
        // with the size read from the header below.
        reader.setAutoTransform(true);
        QImage decoded = reader.read();
        if (!decoded.isNull())
            m_state->image = std::move(decoded);
        m_state->decoded = true;
    }
    return m_state->image;
}

QSize LazyImage::size() const
{
    if (!m_state)
        return {};
    {
        std::lock_guard lock(m_state->mutex);
        if (m_state->decoded)
            return m_state->image ? m_state->image->size() : QSize();
    }
    // This step runs after the lock is released, so working out a size never holds the mutex while
    // reading a file.
    if (m_state->source) {
        const QSize from = LazyImage(m_state->source).size();
        // An empty source size gives an empty size here without calling sizeOf.
        return from.isEmpty() ? QSize() : m_state->sizeOf(from);
    }
    QImageReader reader(m_state->path);
    reader.setAutoTransform(true);
    return reader.size();
}

QString LazyImage::filePath() const
{
    if (!m_state)
        return QString();
    return m_state->source ? LazyImage(m_state->source).filePath() : m_state->path;
}

bool LazyImage::isLoaded() const
{
    if (!m_state)
        return false;
    std::lock_guard lock(m_state->mutex);
    return m_state->decoded;
}
