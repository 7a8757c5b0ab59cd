import QtQuick
import Orvo

// One drop-zone card in the zone blue: a faint fill and a dashed border,
// turning stronger, solid and 3 % larger while a drag is over it.
Item {
    id: card

    property bool targeted: false
    default property alias content: inner.data

    ZoneCardShape {
        anchors.fill: parent
        radius: 16
        fillColor: Qt.alpha(ShelfDrops.zoneBlue, card.targeted ? 0.24 : 0.09)
        strokeColor: Qt.alpha(ShelfDrops.zoneBlue, card.targeted ? 0.95 : 0.55)
        strokeWidth: card.targeted ? 2 : 1.5
        dashed: !card.targeted
    }
    Item {
        id: inner
        anchors.fill: parent
    }

    scale: targeted ? 1.03 : 1
    Behavior on scale {
        enabled: !RenderContext.isSnapshot
        NumberAnimation { duration: ShelfDrops.cardSpringDuration; easing: ShelfDrops.cardSpring }
    }
}
