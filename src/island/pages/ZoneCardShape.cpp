#include "ZoneCardShape.h"

#include <QPainter>
#include <QPainterPath>

ZoneCardShape::ZoneCardShape(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ZoneCardShape::changed()
{
    emit lookChanged();
    update();
}

void ZoneCardShape::setFillColor(const QColor &c) { if (c != m_fill) { m_fill = c; changed(); } }
void ZoneCardShape::setStrokeColor(const QColor &c) { if (c != m_stroke) { m_stroke = c; changed(); } }
void ZoneCardShape::setStrokeWidth(qreal w) { if (w != m_width) { m_width = w; changed(); } }
void ZoneCardShape::setDashed(bool d) { if (d != m_dashed) { m_dashed = d; changed(); } }
void ZoneCardShape::setRadius(qreal r) { if (r != m_radius) { m_radius = r; changed(); } }

void ZoneCardShape::paint(QPainter *painter)
{
    painter->setRenderHint(QPainter::Antialiasing);
    const QRectF bounds(0, 0, width(), height());
    QPainterPath outline;
    outline.addRoundedRect(bounds, m_radius, m_radius);
    painter->fillPath(outline, m_fill);

    // Inside the shape: inset by half the line width.
    const qreal half = m_width / 2;
    const QRectF inner = bounds.adjusted(half, half, -half, -half);
    QPen pen(m_stroke, m_width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    pen.setMiterLimit(10);
    if (m_dashed) {
        // The pattern is in units of the line width.
        pen.setDashPattern({6 / m_width, 5 / m_width});
        pen.setDashOffset(0);
    }
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(inner, qMax<qreal>(0, m_radius - half), qMax<qreal>(0, m_radius - half));
}
