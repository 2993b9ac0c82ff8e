#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

// Draws a picture scaled to fit the item, keeping its aspect ratio (QImage has no URL for Image).
class PictureView : public QQuickPaintedItem {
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

    void paint(QPainter *painter) override;

signals:
    void imageChanged();
    void cropChanged();

private:
    QImage m_image;
    bool m_crop = false;
};
