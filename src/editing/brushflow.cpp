/*
 * Draws a free-hand brush stroke live over a Qt Quick item and hands out its outline when it ends.
 * Mouse and touch handlers all lead into strokeBegan, strokeMoved, strokeEnded and
 * strokeCancelled. Each move appends a point and paints the new segment into the sharp canvas. It
 * then softens only the region around that segment into the soft copy and repaints that region.
 * paint shows the soft or sharp canvas at the brush opacity, with the tip disc on top. finish
 * builds the outline from the collected points relative to the crop, then clears all stroke state.
 */
#include "brushflow.h"

#include "rasterops.h"

#include <QMouseEvent>
#include <QPainter>
#include <QQuickWindow>
#include <QTouchEvent>

BrushFlow::BrushFlow(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    // A transparent fill lets only the stroke show over the picture below.
    setFillColor(Qt::transparent);
}

void BrushFlow::setEnableFlow(bool enable)
{
    // Each setter emits its change signal only when the value really changes.
    if (enable == m_enableFlow)
        return;
    m_enableFlow = enable;
    emit enableFlowChanged();
}

void BrushFlow::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
}

void BrushFlow::setCrop(const QRectF &crop)
{
    if (crop == m_crop)
        return;
    m_crop = crop;
    emit cropChanged();
}

void BrushFlow::setDrawing(bool drawing)
{
    if (drawing == m_drawing)
        return;
    m_drawing = drawing;
    emit drawingChanged();
}

double BrushFlow::blurRadius() const
{
    // Dividing by the device pixel ratio keeps the blur in points; with no window the ratio is 1.
    // Example: size 0.5, hardness 0.6 and ratio 2 give 42.5 × 0.4 / 2 = 8.5.
    const double scale = window() ? window()->effectiveDevicePixelRatio() : 1;
    return baseDiameter(value().size) * (1 - value().hardness) / scale;
}

QRectF BrushFlow::tipRect(QPointF centre) const
{
    const double blur = blurRadius();
    // Half the brush width, plus a margin of 2, plus softReach when the brush is soft. Example:
    // size 0 and hardness 1 give width 20, no blur, r = 12 and a 24-point square.
    const double r = brushWidth() / 2 + 2 + (blur > 0 ? softReach(blur) : 0);
    return {centre.x() - r, centre.y() - r, 2 * r, 2 * r};
}

void BrushFlow::strokeBegan(QPointF point)
{
    if (!m_enableFlow)
        return;
    // A new stroke drops any earlier points; the first point is only stored, and nothing is drawn
    // until a move.
    m_points = {point};
    setDrawing(true);
    const ModelManager::Value v = value();
    emit brushFlowBegan(v.size, v.hardness, v.opacity);
}

void BrushFlow::strokeMoved(QPointF point)
{
    if (!m_enableFlow || !m_drawing)
        return;
    const QPointF from = m_points.last();
    m_points.append(point);
    // The canvas is made again, cleared, whenever it no longer matches a non-empty item size. The
    // soft copy is dropped with it because it must match the canvas.
    if (m_canvas.size() != size().toSize() && !size().isEmpty()) {
        m_canvas = QImage(size().toSize(), QImage::Format_ARGB32_Premultiplied);
        m_canvas.fill(Qt::transparent);
        m_soft = QImage();
    }
    // The dirty area covers the tip at both ends of the segment, so the round caps and the soft
    // edge are repainted.
    QRectF dirty = tipRect(from).united(tipRect(point));
    if (!m_canvas.isNull()) {
        QPainter painter(&m_canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_color, brushWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(from, point);
    }
    const double blur = blurRadius();
    if (blur > 0 && !m_canvas.isNull()) {
        // The soft copy is made again where this segment reaches: from the sharp band around
        // it, far enough out that the blur there sees everything it draws from.
        if (m_soft.size() != m_canvas.size()) {
            m_soft = QImage(m_canvas.size(), m_canvas.format());
            m_soft.fill(Qt::transparent);
        }
        const int reach = softReach(blur);
        // out is the region replaced in the soft copy. in widens it by the blur reach, both
        // clipped to the canvas, so pixels near the edge of out are softened together with their
        // neighbours.
        const QRect out = dirty.toAlignedRect() & m_canvas.rect();
        const QRect in = out.adjusted(-reach, -reach, reach, reach) & m_canvas.rect();
        QImage area = m_canvas.copy(in);
        softenArea(area, area.rect(), blur);
        QPainter painter(&m_soft);
        // Source mode overwrites the region rather than blending over the previous soft pixels,
        // which would otherwise build up on each move.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(out.topLeft(), area, out.translated(-in.topLeft()));
    }
    // Including the previous tip position clears the disc drawn there on the last paint.
    if (m_tip)
        dirty = dirty.united(tipRect(*m_tip));
    m_tip = point;
    update(dirty.toAlignedRect());
    const ModelManager::Value v = value();
    emit brushFlowMoved(v.size, v.hardness, v.opacity);
}

QPainterPath BrushFlow::finish()
{
    QPainterPath outline;
    // A one-point stroke yields an empty outline. Points are shifted by the crop's top-left into
    // image-area coordinates.
    if (m_points.size() > 1)
        outline = strokeOutline(m_points.translated(-m_crop.topLeft()), brushWidth());
    m_points.clear();
    m_tip.reset();
    // The canvas keeps its size for the next stroke and is only cleared; the soft copy is
    // released.
    if (!m_canvas.isNull())
        m_canvas.fill(Qt::transparent);
    m_soft = QImage();
    setDrawing(false);
    update();
    return outline;
}

void BrushFlow::strokeEnded()
{
    if (!m_drawing)
        return;
    // The brush values are read before finish, and the signal carries them with the outline.
    const ModelManager::Value v = value();
    const QPainterPath outline = finish();
    emit brushFlowEnded(v.size, v.hardness, v.opacity, outline);
}

void BrushFlow::strokeCancelled()
{
    if (!m_drawing)
        return;
    const ModelManager::Value v = value();
    const QPainterPath outline = finish();
    emit brushFlowCancelled(v.size, v.hardness, v.opacity, outline);
}

void BrushFlow::paint(QPainter *painter)
{
    const double blur = blurRadius();
    // The soft copy is shown only while the brush has a blur and the copy exists; otherwise the
    // sharp canvas is shown.
    const QImage &band = blur > 0 && !m_soft.isNull() ? m_soft : m_canvas;
    if (!band.isNull()) {
        // The opacity is applied once to the whole opaque band, so overlapping segments do not
        // darken each other.
        painter->setOpacity(value().opacity);
        painter->drawImage(QPointF(0, 0), band);
    }
    if (m_tip) {
        // The brush tip: a disc of the band's width, fully opaque and as soft, over the stroke.
        const double r = brushWidth() / 2;
        painter->setOpacity(1);
        if (blur <= 0) {
            painter->setRenderHint(QPainter::Antialiasing);
            painter->setPen(Qt::NoPen);
            painter->setBrush(m_color);
            painter->drawEllipse(*m_tip, r, r);
            return;
        }
        const QRect box = tipRect(*m_tip).toAlignedRect();
        // The soft tip gets its own image the size of tipRect, which leaves room for softenArea's
        // blur around the disc.
        QImage tip(box.size(), QImage::Format_ARGB32_Premultiplied);
        tip.fill(Qt::transparent);
        {
            QPainter tipPainter(&tip);
            tipPainter.setRenderHint(QPainter::Antialiasing);
            tipPainter.setPen(Qt::NoPen);
            tipPainter.setBrush(m_color);
            tipPainter.drawEllipse(*m_tip - QPointF(box.topLeft()), r, r);
        }
        softenArea(tip, tip.rect(), blur);
        painter->drawImage(box.topLeft(), tip);
    }
}

void BrushFlow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Outside a stroke, a resize releases the canvas; strokeMoved makes it again at the next move.
    if (!m_drawing)
        m_canvas = QImage();
}

void BrushFlow::mousePressEvent(QMouseEvent *event)
{
    if (!m_enableFlow) {
        // Ignoring the press lets it pass on while the brush is off.
        event->ignore();
        return;
    }
    strokeBegan(event->position());
}

void BrushFlow::mouseMoveEvent(QMouseEvent *event)
{
    strokeMoved(event->position());
}

void BrushFlow::mouseReleaseEvent(QMouseEvent *)
{
    strokeEnded();
}

void BrushFlow::mouseUngrabEvent()
{
    strokeCancelled();
}

void BrushFlow::touchEvent(QTouchEvent *event)
{
    // Only the first touch counts; two fingers are left to zoom and pan.
    if (event->points().isEmpty() || (!m_drawing && (!m_enableFlow || event->points().size() > 1))) {
        // Ignored when there are no points, or before a stroke when the brush is off or more than
        // one finger is down. During a stroke every event is handled, using its first point.
        event->ignore();
        return;
    }
    const QEventPoint &point = event->points().first();
    switch (event->type()) {
    case QEvent::TouchBegin:
        strokeBegan(point.position());
        break;
    case QEvent::TouchUpdate:
        strokeMoved(point.position());
        break;
    case QEvent::TouchEnd:
        strokeEnded();
        break;
    // Any other touch event type cancels the stroke.
    default:
        strokeCancelled();
        break;
    }
}

void BrushFlow::touchUngrabEvent()
{
    // Losing the touch grab cancels the stroke, as a mouse ungrab does.
    strokeCancelled();
}
