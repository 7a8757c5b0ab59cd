#include "IslandShape.h"

#include <QPainter>

#include <algorithm>

IslandShape::IslandShape(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &QQuickItem::widthChanged, this, [this] { update(); });
    connect(this, &QQuickItem::heightChanged, this, [this] { update(); });
}

void IslandShape::setTopRadius(qreal radius)
{
    if (qFuzzyCompare(m_topRadius, radius))
        return;
    m_topRadius = radius;
    emit topRadiusChanged();
    update();
}

void IslandShape::setBottomRadius(qreal radius)
{
    if (qFuzzyCompare(m_bottomRadius, radius))
        return;
    m_bottomRadius = radius;
    emit bottomRadiusChanged();
    update();
}

void IslandShape::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

IslandShape::Radii IslandShape::effectiveRadii(const QRectF &rect, qreal topRadius, qreal bottomRadius)
{
    const qreal w = std::max<qreal>(rect.width(), 0);
    const qreal h = std::max<qreal>(rect.height(), 0);
    Radii r;
    r.top = std::max<qreal>(0, std::min({w * 0.25, topRadius, h * 0.5}));
    r.bottom = std::max<qreal>(0, std::min({(w - 2 * r.top) * 0.5, bottomRadius, h - r.top}));
    return r;
}

QPainterPath IslandShape::path(const QRectF &rect, qreal topRadius, qreal bottomRadius)
{
    const auto [t, b] = effectiveRadii(rect, topRadius, bottomRadius);
    const qreal minX = rect.left(), minY = rect.top();
    const qreal maxX = rect.left() + rect.width(), maxY = rect.top() + rect.height();

    QPainterPath p;
    p.setFillRule(Qt::WindingFill);
    p.moveTo(minX, minY);
    p.cubicTo(minX + 0.45 * t, minY, minX + t, minY + 0.55 * t, minX + t, minY + t);
    p.lineTo(minX + t, maxY - b);
    p.cubicTo(minX + t, maxY - 0.45 * b, minX + t + 0.45 * b, maxY, minX + t + b, maxY);
    p.lineTo(maxX - t - b, maxY);
    p.cubicTo(maxX - t - 0.45 * b, maxY, maxX - t, maxY - 0.45 * b, maxX - t, maxY - b);
    p.lineTo(maxX - t, minY + t);
    p.cubicTo(maxX - t, minY + 0.55 * t, maxX - 0.45 * t, minY, maxX, minY);
    p.closeSubpath();
    return p;
}

bool IslandShape::contains(const QPointF &point) const
{
    const QRectF rect(0, 0, width(), height());
    if (rect.isEmpty())
        return false;
    return path(rect, m_topRadius, m_bottomRadius).contains(point);
}

void IslandShape::paint(QPainter *painter)
{
    const QRectF rect(0, 0, width(), height());
    if (rect.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);
    painter->setBrush(m_color);
    painter->drawPath(path(rect, m_topRadius, m_bottomRadius));
}
