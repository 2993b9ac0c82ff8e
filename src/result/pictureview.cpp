/*
 * Holds one QImage and draws it through a single scene-graph image node. The picture is either
 * fitted inside the item or cut from its centre to fill it. setImage and setCrop only store the
 * value, mark what is stale and schedule a repaint. updatePaintNode creates the node and uploads a
 * new texture only when m_textureStale is set or the mipmap choice has flipped. It then sets the
 * source and target rectangles.
 */
#include "pictureview.h"

#include <QQuickWindow>
#include <QSGImageNode>

PictureView::PictureView(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void PictureView::setImage(const QImage &image)
{
    // Comparing cache keys means that assigning the same image data again skips the texture
    // upload.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    m_textureStale = true;
    emit imageChanged();
    update();
}

void PictureView::setCrop(bool crop)
{
    if (crop == m_crop)
        return;
    m_crop = crop;
    emit cropChanged();
    update();
}

QSGNode *PictureView::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(oldNode);
    // With no picture or a zero-sized item, the node is dropped and the stale flag is set, so the
    // next node always gets a fresh texture.
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        m_textureStale = true;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        // Because the node owns its texture, replacing the texture below frees the old one with
        // it.
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        m_textureStale = true;
    }
    const QSizeF item(width(), height());
    const QSizeF picture = m_image.size();
    // Mipmaps keep a picture shown far below its size (a thumbnail) smooth; other pictures go
    // without, which spares the renderer a second texture set-up on the loading frames.
    const bool mipmaps = picture.width() >= 2 * item.width() && picture.height() >= 2 * item.height();
    if (m_textureStale || mipmaps != m_mipmaps) {
        node->setTexture(window()->createTextureFromImage(
            m_image, mipmaps ? QQuickWindow::TextureHasMipmaps : QQuickWindow::CreateTextureOptions()));
        node->setMipmapFiltering(mipmaps ? QSGTexture::Linear : QSGTexture::None);
        m_textureStale = false;
        m_mipmaps = mipmaps;
    }
    if (m_crop) {
        // The centre part of the picture with the item's aspect ratio.
        QSizeF source = item;
        source.scale(picture, Qt::KeepAspectRatio);
        // Example: a 100×50 item on a 400×400 picture scales the source to 400×200, taken from (0,
        // 100), and stretches it over the whole item.
        node->setSourceRect(QRectF(QPointF((picture.width() - source.width()) / 2,
                                           (picture.height() - source.height()) / 2),
                                   source));
        node->setRect(QRectF(QPointF(0, 0), item));
    } else {
        QSizeF target = picture;
        target.scale(item, Qt::KeepAspectRatio);
        node->setSourceRect(QRectF(QPointF(0, 0), picture));
        // Example: a 400×200 picture in a 100×100 item scales to 100×50 and is placed at (0, 25),
        // leaving bands above and below.
        node->setRect(QRectF(QPointF((item.width() - target.width()) / 2,
                                     (item.height() - target.height()) / 2),
                             target));
    }
    return node;
}
