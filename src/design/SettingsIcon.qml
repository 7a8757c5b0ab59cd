import QtQuick
import Orvo

// The coloured rounded tile with a white symbol of the settings window.
// `symbol` is a registered symbol name or one of the drawn marks ("orvo.…").
Item {
    id: root

    property string symbol
    property color color: Color.systemBlueDark
    property real size: 28

    implicitWidth: size
    implicitHeight: size

    // Shadow: black at 0.12, half a point below the tile.
    Rectangle {
        x: 0
        y: 0.5
        width: root.size
        height: root.size
        radius: root.size * 0.26
        color: Qt.rgba(0, 0, 0, 0.12)
    }

    Rectangle {
        id: tile
        width: root.size
        height: root.size
        radius: root.size * 0.26
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.lighter(root.color, 1.12) }
            GradientStop { position: 1; color: root.color }
        }
    }

    // The mascot keeps its own colour everywhere else; on its own-coloured
    // tile it is drawn white with eyes in the tile colour, so it stays visible.
    ClawdMascot {
        visible: root.symbol === "orvo.claude"
        anchors.centerIn: tile
        width: root.size * 0.5 * 1.5
        height: root.size * 0.5 * 0.94
        color: "white"
        eye: root.color
    }

    SymbolImage {
        visible: root.symbol !== "orvo.claude"
        anchors.centerIn: tile
        name: root.symbol
        size: root.symbol.startsWith("orvo.")
              ? root.size * (root.symbol === "orvo.claude" ? 0.5 : 0.62)
              : root.size * 0.55
        color: "white"
        ink: root.color
    }
}
