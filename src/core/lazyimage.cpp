#include "lazyimage.h"

#include <QImageReader>

LazyImage::LazyImage(std::optional<QImage> image)
{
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

std::optional<QImage> LazyImage::image() const
{
    if (!m_state)
        return std::nullopt;
    std::lock_guard lock(m_state->mutex);
    if (!m_state->decoded) {
        QImageReader reader(m_state->path);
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
    QImageReader reader(m_state->path);
    reader.setAutoTransform(true);
    return reader.size();
}

QString LazyImage::filePath() const
{
    return m_state ? m_state->path : QString();
}

bool LazyImage::isLoaded() const
{
    if (!m_state)
        return false;
    std::lock_guard lock(m_state->mutex);
    return m_state->decoded;
}
