#include "CodexLogo.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <numbers>

CodexLogo::Geometry CodexLogo::geometry(const QSizeF &size)
{
    Geometry g;
    const qreal s = std::min(size.width(), size.height());
    g.side = s;
    g.origin = QPointF((size.width() - s) / 2, (size.height() - s) / 2);
    g.centre = g.origin + QPointF(s / 2, s / 2);
    g.discs << Disc{g.centre, 0.36 * s};
    for (int k = 0; k < 9; ++k) {
        const qreal angle = (-90.0 + 40.0 * k) * std::numbers::pi / 180.0;
        g.discs << Disc{g.centre + QPointF(std::cos(angle), std::sin(angle)) * 0.32 * s, 0.18 * s};
    }
    g.lineWidth = 0.075 * s;
    const auto at = [&](qreal x, qreal y) { return g.origin + QPointF(x * s, y * s); };
    g.chevron = {at(0.29, 0.33), at(0.40, 0.465), at(0.29, 0.60)};
    g.bar = {at(0.51, 0.60), at(0.71, 0.60)};
    return g;
}

void CodexLogo::paint(QPainter *painter, const QRectF &box, const QColor &fill, const QColor &ink)
{
    const Geometry g = geometry(box.size());
    painter->save();
    painter->translate(box.topLeft());
    painter->setRenderHint(QPainter::Antialiasing);
    QPainterPath badge;
    badge.setFillRule(Qt::WindingFill);
    for (const Disc &d : g.discs)
        badge.addEllipse(d.centre, d.radius, d.radius);
    painter->fillPath(badge, fill);

    QPen pen(ink, g.lineWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    pen.setMiterLimit(10);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    painter->drawPolyline(g.chevron.constData(), int(g.chevron.size()));
    painter->drawPolyline(g.bar.constData(), int(g.bar.size()));
    painter->restore();
}

CodexLogo::CodexLogo(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void CodexLogo::setFill(const QColor &fill)
{
    if (m_fill == fill)
        return;
    m_fill = fill;
    emit fillChanged();
    update();
}

void CodexLogo::setInk(const QColor &ink)
{
    if (m_ink == ink)
        return;
    m_ink = ink;
    emit inkChanged();
    update();
}

void CodexLogo::paint(QPainter *painter)
{
    paint(painter, QRectF(0, 0, width(), height()), m_fill, m_ink);
}
