import QtQuick
import Orvo

// The red count badge: the number in bold 10-point white digits on a red
// capsule at least 17 points wide and high, so one digit makes a round
// badge and more digits a wider pill.
Rectangle {
    id: badge

    property int count: 0

    implicitWidth: Math.max(17, digits.implicitWidth + 10)
    implicitHeight: 17
    radius: height / 2
    color: Color.systemRedDark

    MonoDigitText {
        id: digits
        anchors.centerIn: parent
        text: String(badge.count)
        font.pixelSize: 10
        font.weight: Font.Bold
        color: "white"
    }
}
