/*
 * Draws a named line icon. outline builds the path for a kind inside a 24-unit square, together
 * with its pen width. paint scales that square to the item's smaller side, centres it and strokes
 * the path in the chosen colour. Setting kind or colour to a new value signals the change and
 * schedules a repaint, while an equal value does nothing. An unknown or empty kind yields an empty
 * path, so nothing is drawn.
 */
#include "glyph.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace {
// The square every outline is drawn in: it is also the implicit width and height, and paint
// divides by it to get the scale.
constexpr qreal side = 24;

// The outline of kind in the 24-unit square, and the width of its line there.
QPainterPath outline(const QString &kind, qreal *lineWidth)
{
    QPainterPath path;
    *lineWidth = 2;
    if (kind == QLatin1String("create")) { // a four-pointed spark and a small one
        // Each curve's control point lies one unit from the centre (10, 11), so the four sides bow
        // inward into a spark; the later moveTo calls draw a small plus centred on (18, 18).
        path.moveTo(10, 3);
        path.quadTo(11, 10, 17, 11);
        path.quadTo(11, 12, 10, 19);
        path.quadTo(9, 12, 3, 11);
        path.quadTo(9, 10, 10, 3);
        path.moveTo(18, 15);
        path.lineTo(18, 21);
        path.moveTo(15, 18);
        path.lineTo(21, 18);
    } else if (kind == QLatin1String("discover")) { // a compass
        path.addEllipse(QPointF(12, 12), 9, 9);
        path.moveTo(15.5, 8.5);
        path.lineTo(13.5, 13.5);
        path.lineTo(8.5, 15.5);
        path.lineTo(10.5, 10.5);
        path.closeSubpath();
    } else if (kind == QLatin1String("arts")) { // a grid of four tiles
        for (const QPointF corner : {QPointF(4, 4), QPointF(13, 4), QPointF(4, 13), QPointF(13, 13)})
            path.addRoundedRect(QRectF(corner, QSizeF(7, 7)), 1.5, 1.5);
    } else if (kind == QLatin1String("settings")) { // a cog
        for (int i = 0; i < 8; ++i) {
            // a steps by 45 degrees, so the eight spokes run from the rim of radius 7 out to
            // radius 10.
            const qreal a = i * std::numbers::pi / 4;
            path.moveTo(12 + 7 * std::cos(a), 12 + 7 * std::sin(a));
            path.lineTo(12 + 10 * std::cos(a), 12 + 10 * std::sin(a));
        }
        path.addEllipse(QPointF(12, 12), 7, 7);
        path.addEllipse(QPointF(12, 12), 3, 3);
    } else if (kind == QLatin1String("advanced")) { // three sliders
        // Each pair is a slider's y and its knob's x: a track from 3 to 21 with a knob of radius
        // 2.5 on it.
        for (const auto &[y, knob] : {std::pair(6, 15), std::pair(12, 8), std::pair(18, 13)}) {
            path.moveTo(3, y);
            path.lineTo(21, y);
            path.addEllipse(QPointF(knob, y), 2.5, 2.5);
        }
    } else if (kind == QLatin1String("close")) {
        path.moveTo(7, 7);
        path.lineTo(17, 17);
        path.moveTo(17, 7);
        path.lineTo(7, 17);
    } else if (kind == QLatin1String("noImage")) { // a picture frame with hills and a sun, struck through
        path.addRoundedRect(QRectF(3, 4, 18, 16), 2, 2);
        path.moveTo(3, 17);
        path.lineTo(9, 11);
        path.lineTo(13, 15);
        path.lineTo(16, 12);
        path.lineTo(21, 17);
        path.addEllipse(QPointF(16, 8), 1.5, 1.5);
        path.moveTo(2, 2);
        path.lineTo(22, 22);
    } else if (kind == QLatin1String("spinner")) { // three quarters of a ring, clockwise from 3 o'clock
        const QRectF ring(2, 2, 20, 20);
        // arcMoveTo starts at angle 0 without a line from the origin; the negative sweep runs
        // clockwise in Qt's angles, leaving the top-right quarter open.
        path.arcMoveTo(ring, 0);
        path.arcTo(ring, 0, -270);
        *lineWidth = 2.5;
    }
    return path;
}
} // namespace

Glyph::Glyph(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setImplicitSize(side, side);
    setAntialiasing(true);
}

void Glyph::setKind(const QString &kind)
{
    if (kind == m_kind)
        return;
    m_kind = kind;
    emit kindChanged();
    update();
}

void Glyph::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void Glyph::paint(QPainter *painter)
{
    qreal lineWidth = 0;
    const QPainterPath path = outline(m_kind, &lineWidth);
    // For a 48 × 32 item, scale is 32 / 24 ≈ 1.33, the square becomes 32 wide, and the translate
    // moves it (48 - 32) / 2 = 8 right and 0 down.
    const qreal scale = std::min(width(), height()) / side;
    painter->setRenderHint(QPainter::Antialiasing);
    painter->translate((width() - side * scale) / 2, (height() - side * scale) / 2);
    painter->scale(scale, scale);
    // The pen is set after scale, so its width is in icon units and grows with it (2 becomes about
    // 2.67 pixels above).
    painter->setPen(QPen(m_color, lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter->drawPath(path);
}
