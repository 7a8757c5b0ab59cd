#include "BatteryGlyph.h"

#include "design/SymbolImage.h"

#include <QPainter>

#include <cmath>

BatteryGlyph::Geometry BatteryGlyph::geometry(const QSizeF &size, qreal level)
{
    const qreal w = size.width();
    const qreal h = size.height();
    Geometry g;
    const qreal tip = std::max(w * 0.075, 1.5);
    const qreal body = w - tip - 1;
    g.body = QRectF(0, 0, body, h);
    g.bodyRadius = h * 0.32;
    const qreal l = (std::isnan(level) || level <= 0) ? 0 : std::min(level, 1.0);
    const qreal fillWidth = std::max(l * (body - 4), 1.5);
    const qreal fillHeight = std::max(h - 4, 1.0);
    g.fill = QRectF(2, (h - fillHeight) / 2, fillWidth, fillHeight);
    g.fillRadius = h * 0.2;
    const qreal tipHeight = h * 0.38;
    g.tip = QRectF(body + 1, (h - tipHeight) / 2, tip, tipHeight);
    g.boltSize = h * 0.66;
    return g;
}

BatteryGlyph::BatteryGlyph(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(26, 12);
}

void BatteryGlyph::setLevel(qreal level)
{
    if (m_level == level)
        return;
    m_level = level;
    emit levelChanged();
    update();
}

void BatteryGlyph::setCharging(bool charging)
{
    if (m_charging == charging)
        return;
    m_charging = charging;
    emit chargingChanged();
    update();
}

void BatteryGlyph::setTint(const QColor &tint)
{
    if (m_tint == tint)
        return;
    m_tint = tint;
    emit tintChanged();
    update();
}

void BatteryGlyph::paint(QPainter *painter)
{
    const Geometry g = geometry(QSizeF(width(), height()), m_level);
    const QColor frame = QColor::fromRgbF(1, 1, 1, 0.4f);
    painter->setRenderHint(QPainter::Antialiasing);

    painter->setPen(QPen(frame, 1));
    painter->setBrush(Qt::NoBrush);
    const qreal radius = std::min(g.bodyRadius, g.body.height() / 2);
    painter->drawRoundedRect(g.body.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);

    painter->setPen(Qt::NoPen);
    painter->setBrush(m_tint);
    const qreal fillRadius = std::min({g.fillRadius, g.fill.height() / 2, g.fill.width() / 2});
    painter->drawRoundedRect(g.fill, fillRadius, fillRadius);

    painter->setBrush(frame);
    painter->drawRoundedRect(g.tip, 1, 1);

    if (m_charging) {
        const QSizeF boltFrame = SymbolImage::frameFor(QStringLiteral("bolt.fill"), g.boltSize);
        QPainterPath bolt = SymbolImage::glyphPath(QStringLiteral("bolt.fill"), g.boltSize);
        bolt.translate(g.body.center() - QPointF(boltFrame.width() / 2, boltFrame.height() / 2));
        // A soft dark edge keeps the white bolt readable over any tint.
        painter->strokePath(bolt, QPen(QColor::fromRgbF(0, 0, 0, 0.6f), 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter->fillPath(bolt, Qt::white);
    }
}
