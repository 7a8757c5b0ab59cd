import QtQuick
import Orvo

// The coloured rounded tile with a white symbol of the settings window.
// `symbol` is a registered symbol name or one of the drawn marks ("orvo.…"),
// which keep their own colours (the mascot its body colour, the badge white)
// with details in the tile's colour.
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

    SymbolImage {
        anchors.centerIn: tile
        name: root.symbol
        size: root.symbol.startsWith("orvo.")
              ? root.size * (root.symbol === "orvo.claude" ? 0.5 : 0.62)
              : root.size * 0.55
        color: "white"
        ink: root.color
    }
}
