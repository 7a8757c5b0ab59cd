#include "WeatherCardBackground.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

WeatherCardBackground::WeatherCardBackground(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void WeatherCardBackground::setStart(const QColor &color)
{
    if (m_start == color)
        return;
    m_start = color;
    emit startChanged();
    update();
}

void WeatherCardBackground::setEnd(const QColor &color)
{
    if (m_end == color)
        return;
    m_end = color;
    emit endChanged();
    update();
}

void WeatherCardBackground::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    emit radiusChanged();
    update();
}

void WeatherCardBackground::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(box, m_radius, m_radius);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, m_start);
    gradient.setColorAt(1, m_end);
    painter->fillPath(shape, gradient);

    // 0.5 pt along the inside of the edge.
    constexpr qreal border = 0.5;
    QPainterPath edge;
    const QRectF inner = box.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    edge.addRoundedRect(inner, m_radius - border / 2, m_radius - border / 2);
    painter->strokePath(edge, QPen(QColor::fromRgbF(1, 1, 1, 0.08f), border));
}
