import QtQuick
import Orvo

// The small capsule text button of the pages and banners: 11-point semibold
// text, white on a faint capsule, or black on white when `prominent`. It
// shrinks to 0.95 while pressed.
IslandPressable {
    id: control

    property bool prominent: false

    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    leftPadding: 11
    rightPadding: 11
    topPadding: 5
    bottomPadding: 5

    scale: pressed ? 0.95 : 1
    Behavior on scale {
        enabled: !RenderContext.isSnapshot
        NumberAnimation { duration: 120; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
    }

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font.family: Fonts.ui
        font.pixelSize: 11
        font.weight: Font.DemiBold
        color: control.prominent ? "black" : "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    background: Rectangle {
        radius: height / 2
        color: control.prominent ? "white" : Qt.rgba(1, 1, 1, control.pressed ? 0.22 : 0.12)
    }
}
