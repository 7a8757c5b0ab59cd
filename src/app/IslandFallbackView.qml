import QtQuick

// Stands in for the island's views when the program is built without them:
// the black outline at the model's size, hanging from the top edge.
Item {
    id: root
    property var model: null

    readonly property real islandWidth: model ? model.size.width : 150
    readonly property real islandHeight: model ? model.size.height : 26
    readonly property real radius: Math.min(islandHeight / 2, 12)

    Rectangle {
        id: body
        x: Math.round((root.width - root.islandWidth) / 2)
        width: root.islandWidth
        height: root.islandHeight
        radius: root.radius
        color: "black"
        // Square top corners: the island hangs from the screen's edge.
        Rectangle {
            width: parent.width
            height: Math.min(parent.radius, parent.height)
            color: "black"
        }
    }
}
