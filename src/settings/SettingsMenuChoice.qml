import QtQuick
import QtQuick.Controls.Basic
import Orvo

// One choice of an open list in the settings window: light text on the dark
// card, white on the highlight colour under the pointer or the keys, dimmed
// when it cannot be chosen; the stored choice in a heavier weight.
ItemDelegate {
    id: choice

    // The choice now stored.
    property bool current: false

    implicitHeight: 28
    implicitWidth: label.implicitWidth + leftPadding + rightPadding
    leftPadding: 10
    rightPadding: 14

    contentItem: Text {
        id: label
        objectName: choice.objectName + ".text"
        text: choice.text
        textFormat: Text.PlainText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        font.family: Fonts.ui
        font.pixelSize: 13
        font.weight: choice.current ? Font.DemiBold : Font.Normal
        color: !choice.enabled ? SettingsMenuStyle.disabledText
                               : choice.highlighted ? SettingsMenuStyle.highlightedText : SettingsMenuStyle.text
    }
    background: Rectangle {
        objectName: choice.objectName + ".background"
        radius: 4
        color: choice.highlighted && choice.enabled ? SettingsMenuStyle.highlight : "transparent"
    }
}
