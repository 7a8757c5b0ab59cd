import QtQuick
import Orvo

// The keyboard focus ring: 2 points of the accent around its control while
// the control holds the keyboard focus. Placed inside the control.
Rectangle {
    property Item target: parent
    property real gap: 3

    x: -gap
    y: -gap
    width: target ? target.width + 2 * gap : 0
    height: target ? target.height + 2 * gap : 0
    z: 100
    radius: 8
    color: "transparent"
    border.width: 2
    border.color: Brand.violet
    visible: target !== null && target.activeFocus
}
