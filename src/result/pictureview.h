#pragma once

#include <QImage>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// Shows a picture scaled to fit the item, keeping its aspect ratio (QImage has no URL for
// Image). The picture goes to the scene graph as a texture, so effects such as a blur take
// the item as their source on any render thread.
class PictureView : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QImage image READ image WRITE setImage NOTIFY imageChanged)
    Q_PROPERTY(bool crop READ crop WRITE setCrop NOTIFY cropChanged)
public:
    explicit PictureView(QQuickItem *parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage &image);
    // Fill the item and cut off what overflows, rather than fit inside it.
    bool crop() const { return m_crop; }
    void setCrop(bool crop);

signals:
    void imageChanged();
    void cropChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private:
    QImage m_image;
    bool m_crop = false;
    bool m_textureStale = true; // the node's texture does not show m_image yet
    bool m_mipmaps = false;      // the node's texture has mipmaps
};
