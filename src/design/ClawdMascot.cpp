#include "ClawdMascot.h"

#include <QPainter>
#include <QPainterPath>

namespace {

struct Block
{
    int x, y, w, h;
};

constexpr Block bodyBlocks[] = {
    {2, 0, 12, 4}, // upper block
    {0, 4, 16, 2}, // full-width band
    {2, 6, 12, 2}, // lower block
    {3, 8, 1, 2},  {5, 8, 1, 2}, {10, 8, 1, 2}, {12, 8, 1, 2}, // legs
};
constexpr Block eyeBlocks[] = {{4, 2, 1, 2}, {11, 2, 1, 2}};

} // namespace

ClawdMascot::Geometry ClawdMascot::geometry(const QSizeF &size)
{
    Geometry g;
    g.unit = std::min(size.height() / 10, size.width() / 16);
    g.origin = QPointF((size.width() - 16 * g.unit) / 2, (size.height() - 10 * g.unit) / 2);
    const auto place = [&](const Block &b) {
        return QRectF(g.origin.x() + b.x * g.unit, g.origin.y() + b.y * g.unit, b.w * g.unit, b.h * g.unit);
    };
    for (const Block &b : bodyBlocks)
        g.body << place(b);
    for (const Block &b : eyeBlocks)
        g.eyes << place(b);
    return g;
}

void ClawdMascot::paint(QPainter *painter, const QRectF &box, const QColor &color, const QColor &eye)
{
    const Geometry g = geometry(box.size());
    painter->save();
    painter->translate(box.topLeft());
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    QPainterPath body;
    body.setFillRule(Qt::WindingFill);
    for (const QRectF &r : g.body)
        body.addRect(r);
    painter->fillPath(body, color);
    QPainterPath eyes;
    eyes.setFillRule(Qt::WindingFill);
    for (const QRectF &r : g.eyes)
        eyes.addRect(r);
    painter->fillPath(eyes, eye);
    painter->restore();
}

ClawdMascot::ClawdMascot(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ClawdMascot::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void ClawdMascot::setEye(const QColor &eye)
{
    if (m_eye == eye)
        return;
    m_eye = eye;
    emit eyeChanged();
    update();
}

void ClawdMascot::paint(QPainter *painter)
{
    paint(painter, QRectF(0, 0, width(), height()), m_color, m_eye);
}
