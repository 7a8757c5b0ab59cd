import QtQuick
import QtQuick.Controls.Basic
import Orvo

// The push button of the settings window. Space and Return press it; its
// accessible name is its text unless the place gives one that says what it
// acts on.
Button {
    id: control

    property bool small: false

    Accessible.name: text
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    implicitHeight: small ? 22 : 26
    leftPadding: small ? 10 : 14
    rightPadding: small ? 10 : 14
    topPadding: 0
    bottomPadding: 0
    font.family: Fonts.ui
    font.pixelSize: small ? 12 : 13

    background: Rectangle {
        radius: 6
        color: control.down ? Qt.rgba(1, 1, 1, 0.2) : control.hovered ? Qt.rgba(1, 1, 1, 0.15) : Qt.rgba(1, 1, 1, 0.11)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }
    contentItem: Text {
        text: control.text
        font: control.font
        color: Brand.text
        opacity: control.enabled ? 1 : 0.4
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }

    FocusRing {}
}
