import QtQuick
import Orvo

// The island's round icon button (play and skip controls, header buttons,
// page actions): a `size` square whose inscribed circle is the only part that
// takes the pointer; a faint circle shows under the pointer and the button
// shrinks to 0.86 while pressed, on a spring. The label is `symbol` drawn at
// `symbolSize` in `symbolColor`, or any contentItem. `help` is its name for
// assistive tools and the tip shown when the pointer rests on it.
IslandPressable {
    id: control

    property real size: 28
    property string symbol
    property real symbolSize: size * 0.5
    property color symbolColor: "white"
    property color symbolInk: "black"
    property string help
    property int helpDelay: 800

    implicitWidth: size
    implicitHeight: size
    backgroundFills: false
    containmentMask: RoundMask { size: Qt.size(control.width, control.height) }
    Accessible.name: help !== "" ? help : text

    // Made only while the pointer is on the button.
    Loader {
        active: control.help !== "" && control.hovered
        sourceComponent: IslandToolTip {
            target: control
            text: control.help
            shown: true
            delay: control.helpDelay
        }
    }

    scale: pressed ? 0.86 : 1
    Behavior on scale {
        enabled: !RenderContext.isSnapshot
        NumberAnimation { duration: IslandMetrics.pressDuration; easing: IslandMetrics.press }
    }

    background: Rectangle {
        width: control.size
        height: control.size
        anchors.centerIn: parent
        radius: width / 2
        color: Qt.rgba(1, 1, 1, control.hovered ? 0.13 : 0)
        Behavior on color {
            enabled: !RenderContext.isSnapshot
            ColorAnimation { duration: 150; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }
    }

    contentItem: Item {
        SymbolImage {
            anchors.centerIn: parent
            name: control.symbol
            size: control.symbolSize
            color: control.symbolColor
            ink: control.symbolInk
        }
    }
}
