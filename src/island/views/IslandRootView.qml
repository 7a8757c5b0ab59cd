import QtQuick
import Orvo

// The root of the island panel: the island pinned to the top centre of the
// panel, whatever the panel's size; the rest of the panel stays empty and
// transparent.
Item {
    id: root

    required property IslandModel model

    IslandBody {
        model: root.model
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
