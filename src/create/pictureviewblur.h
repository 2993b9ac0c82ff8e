#pragma once

#include "pictureview.h"

// A picture view whose blur setting replaces the picture it shows with a blurred copy: blurred
// by that radius with its edges held (no dark rim), then cut in by 10 on every side. Each
// setting blurs what is shown, so blurs add up; a new image shows sharp until blur is set again.
// A picture with nothing left after the cut shows nothing.
class PictureViewBlur : public PictureView {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double blur READ blur WRITE setBlur NOTIFY blurChanged)
public:
    static constexpr int inset = 10;

    explicit PictureViewBlur(QQuickItem *parent = nullptr);

    double blur() const { return m_blur; }
    // Always blurs again, even with the same radius.
    void setBlur(double blur);
    // The picture blurred by radius and cut in by inset; null when nothing is left.
    static QImage blurred(const QImage &picture, double radius);

signals:
    void blurChanged();

private:
    double m_blur = 0;
};
