#pragma once

#include <QPointF>
#include <QRectF>
#include <QSizeF>

// Where the pointer is relative to the island, in global screen coordinates
// (logical pixels, y growing downwards). The island hangs from the top edge of
// its screen: its top edge is the screen's top edge.
//
// Every test takes the island rectangle as it is now; nothing is cached.
namespace PointerZones {

struct Hit {
    bool inRange = false; // close enough that the panel cares about the pointer
    bool inside = false;  // over the island: the panel takes mouse events
    bool operator==(const Hit &) const = default;
};

// The island of size `size` centred on the top edge of `screen`; the empty
// rectangle at the origin while there is no screen.
QRectF islandRect(const QRectF &screen, const QSizeF &size);

// Hover test. Sideways the island reaches 4 px further (10 px when expanded),
// downwards 2 px further (10 px when expanded); `inside` also allows up to 6 px
// above the top edge (a screen placed above this one). Edges count as inside.
Hit hover(const QPointF &p, const QRectF &island, bool expanded);

// While the drop zones are open: 28 px to each side and 28 px below are still
// in range; `inside` as for hover. Edges count as inside.
Hit dropRange(const QPointF &p, const QRectF &island);

// Where a file drag opens the drop zones: 70 px to each side, 46 px below and
// 6 px above the island. The left and bottom edges belong to the zone, the
// right and top edges do not.
bool inCatchZone(const QPointF &p, const QRectF &island);

// Where a pending end of the drop zones is called off: the island grown by
// 28 px on every side; the left and bottom edges belong to it, the right and
// top edges do not.
bool inDropEndBox(const QPointF &p, const QRectF &island);

} // namespace PointerZones
