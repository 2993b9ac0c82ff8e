#include "brushflow.h"

#include "rasterops.h"

#include <QMouseEvent>
#include <QPainter>
#include <QTouchEvent>

BrushFlow::BrushFlow(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptTouchEvents(true);
    setFillColor(Qt::transparent);
}

void BrushFlow::setEnableFlow(bool enable)
{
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

QRectF BrushFlow::tipRect(QPointF centre) const
{
    const double r = brushWidth() / 2 + 2;
    return {centre.x() - r, centre.y() - r, 2 * r, 2 * r};
}

void BrushFlow::strokeBegan(QPointF point)
{
    if (!m_enableFlow)
        return;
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
    if (m_canvas.size() != size().toSize() && !size().isEmpty()) {
        m_canvas = QImage(size().toSize(), QImage::Format_ARGB32_Premultiplied);
        m_canvas.fill(Qt::transparent);
    }
    QRectF dirty = tipRect(from).united(tipRect(point));
    if (!m_canvas.isNull()) {
        QPainter painter(&m_canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_color, brushWidth(), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.drawLine(from, point);
    }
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
    if (m_points.size() > 1)
        outline = strokeOutline(m_points.translated(-m_crop.topLeft()), brushWidth());
    m_points.clear();
    m_tip.reset();
    if (!m_canvas.isNull())
        m_canvas.fill(Qt::transparent);
    setDrawing(false);
    update();
    return outline;
}

void BrushFlow::strokeEnded()
{
    if (!m_drawing)
        return;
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
    if (!m_canvas.isNull()) {
        painter->setOpacity(value().opacity);
        painter->drawImage(QPointF(0, 0), m_canvas);
    }
    if (m_tip) {
        // The brush tip, fully opaque, over the stroke.
        const double r = brushWidth() / 2;
        painter->setOpacity(1);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(m_color, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawEllipse(*m_tip, r, r);
    }
}

void BrushFlow::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    if (!m_drawing)
        m_canvas = QImage();
}

void BrushFlow::mousePressEvent(QMouseEvent *event)
{
    if (!m_enableFlow) {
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
    default:
        strokeCancelled();
        break;
    }
}

void BrushFlow::touchUngrabEvent()
{
    strokeCancelled();
}
