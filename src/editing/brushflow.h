#pragma once

#include "modelmanager.h"

#include <QColor>
#include <QImage>
#include <QPainterPath>
#include <QPolygonF>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>
#include <optional>

// The transparent drawing surface over the edit screen's picture, in free-hand band mode (the
// only mode the edit screen uses). One finger (or a mouse or pen drag) draws a stroke that shows
// live, at the brush opacity with a soft edge of blurRadius, under the brush tip (fully opaque,
// as soft); when it ends, its outline goes out with brushFlowEnded and the surface is cleared.
// Each move draws and softens only its own segment, so a move costs the same however long the
// stroke already is. Brush values are read from the value source each time.
class BrushFlow : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enableFlow READ enableFlow WRITE setEnableFlow NOTIFY enableFlowChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // The image area in this item's coordinates; stroke points are taken relative to it.
    Q_PROPERTY(QRectF crop READ crop WRITE setCrop NOTIFY cropChanged)
    Q_PROPERTY(bool drawing READ drawing NOTIFY drawingChanged)
public:
    // Base stroke diameters at size 1 and 0 (SIZE_MAX would clash with the C macro).
    static constexpr double maxDiameter = 65;
    static constexpr double minDiameter = 20;

    explicit BrushFlow(QQuickItem *parent = nullptr);

    bool enableFlow() const { return m_enableFlow; }
    void setEnableFlow(bool enable);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    QRectF crop() const { return m_crop; }
    void setCrop(const QRectF &crop);
    bool drawing() const { return m_drawing; }

    // The brush values; absent means the defaults. The source must outlive this item.
    void setValue(const ModelManager::Value *value) { m_value = value; }
    ModelManager::Value value() const { return m_value ? *m_value : ModelManager::Value(); }
    // Diameter of the base stroke for a size fraction: 20 to 65 points.
    static double baseDiameter(double size) { return minDiameter + size * (maxDiameter - minDiameter); }
    double brushWidth() const { return baseDiameter(value().size) * (2 - value().hardness); }
    // The soft edge of the shown band and tip, in points: base x (1 - hardness) / screen scale.
    double blurRadius() const;

    // Pointer input in item coordinates; the mouse and touch handlers call these.
    void strokeBegan(QPointF point);
    void strokeMoved(QPointF point);
    void strokeEnded();
    void strokeCancelled();

    void paint(QPainter *painter) override;

signals:
    void enableFlowChanged();
    void colorChanged();
    void cropChanged();
    void drawingChanged();
    void brushFlowBegan(double size, double hardness, double opacity);
    void brushFlowMoved(double size, double hardness, double opacity);
    // outline: the band the stroke painted, in the image area's coordinates; empty when the
    // stroke never moved.
    void brushFlowEnded(double size, double hardness, double opacity, const QPainterPath &outline);
    void brushFlowCancelled(double size, double hardness, double opacity, const QPainterPath &outline);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void touchEvent(QTouchEvent *event) override;
    void touchUngrabEvent() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    QPainterPath finish();
    QRectF tipRect(QPointF centre) const;
    void setDrawing(bool drawing);

    bool m_enableFlow = false;
    QColor m_color = Qt::white;
    QRectF m_crop;
    const ModelManager::Value *m_value = nullptr;
    bool m_drawing = false;
    QPolygonF m_points; // the stroke in progress, in item coordinates
    QImage m_canvas;    // the segments drawn so far, opaque; shown at the brush opacity
    QImage m_soft;      // m_canvas with its soft edge, while the brush has one
    std::optional<QPointF> m_tip;
};
