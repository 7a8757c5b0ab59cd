#include "island/PointerZones.h"

namespace PointerZones {

QRectF islandRect(const QRectF &screen, const QSizeF &size)
{
    if (screen.isNull())
        return QRectF();
    return QRectF(screen.center().x() - size.width() / 2, screen.top(), size.width(), size.height());
}

namespace {

// The range shared by hover and drop mode: margins to the sides and below;
// above, the range is open (the pointer cannot be above the screen's top edge
// on this screen, and on a screen placed above `inside` decides).
Hit rangeTest(const QPointF &p, const QRectF &r, qreal side, qreal below)
{
    Hit hit;
    hit.inRange = p.x() >= r.left() - side && p.x() <= r.right() + side && p.y() <= r.bottom() + below;
    hit.inside = hit.inRange && p.y() >= r.top() - 6;
    return hit;
}

// Half-open box: left and bottom edges in, right and top edges out.
bool halfOpen(const QPointF &p, qreal left, qreal top, qreal right, qreal bottom)
{
    return p.x() >= left && p.x() < right && p.y() > top && p.y() <= bottom;
}

} // namespace

Hit hover(const QPointF &p, const QRectF &island, bool expanded)
{
    return rangeTest(p, island, expanded ? 10 : 4, expanded ? 10 : 2);
}

Hit dropRange(const QPointF &p, const QRectF &island)
{
    return rangeTest(p, island, 28, 28);
}

bool inCatchZone(const QPointF &p, const QRectF &island)
{
    return halfOpen(p, island.left() - 70, island.top() - 6, island.right() + 70, island.bottom() + 46);
}

bool inDropEndBox(const QPointF &p, const QRectF &island)
{
    return halfOpen(p, island.left() - 28, island.top() - 28, island.right() + 28, island.bottom() + 28);
}

} // namespace PointerZones
