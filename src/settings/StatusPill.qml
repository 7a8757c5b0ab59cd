import QtQuick
import Orvo

// A coloured status capsule: a dot and a short text, on the colour at 0.14.
// Read by assistive technologies as its text.
Item {
    id: pill

    property string text
    property color color: "gray"

    Accessible.role: Accessible.StaticText
    Accessible.name: text

    implicitWidth: content.implicitWidth + 16
    implicitHeight: content.implicitHeight + 6

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: Qt.rgba(pill.color.r, pill.color.g, pill.color.b, 0.14)
    }

    Row {
        id: content
        x: 8
        y: 3
        spacing: 5

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 7
            height: 7
            radius: 3.5
            color: pill.color
        }
        Text {
            text: pill.text
            font.family: Fonts.ui
            font.pixelSize: 11
            font.weight: Font.Medium
            color: Brand.text
        }
    }
}
