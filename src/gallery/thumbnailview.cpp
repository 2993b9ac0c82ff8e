/*
 * Shows a QImage in the scene graph as one texture. setImage stores the image, marks it changed
 * and schedules a repaint. updatePaintNode then uploads a texture only when the image changed or
 * the node is new, and stretches it over the item's bounds.
 */
#include "thumbnailview.h"

#include <QQuickWindow>
#include <QSGImageNode>

ThumbnailView::ThumbnailView(QQuickItem *parent) : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void ThumbnailView::setImage(const QImage &image)
{
    // An equal cacheKey means the same image data, so setting it again costs no new texture
    // upload.
    if (image.cacheKey() == m_image.cacheKey())
        return;
    m_image = image;
    m_imageChanged = true;
    update();
    emit imageChanged();
}

QSGNode *ThumbnailView::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(old);
    if (m_image.isNull() || width() <= 0 || height() <= 0) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setOwnsTexture(true);
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture yet, so an upload is forced even if the image is unchanged.
        m_imageChanged = true;
    }
    if (m_imageChanged) {
        node->setTexture(window()->createTextureFromImage(m_image));
        m_imageChanged = false;
    }
    node->setRect(boundingRect());
    return node;
}
