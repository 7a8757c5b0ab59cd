import QtQuick
import QtQuick.Controls.Basic
import Orvo

// A row with a pop-up menu of `choices`. `currentIndex` shows the stored
// choice (-1: none); a choice emits chosen(index). The menu is named by the
// row's label and says its current choice as its description; Up and Down
// change the choice without opening it.
SettingsRow {
    id: row

    property var choices: []
    property int currentIndex: -1
    readonly property alias control: box

    signal chosen(int index)

    ComboBox {
        id: box
        objectName: row.objectName + ".picker"
        model: row.choices
        currentIndex: row.currentIndex
        // Wide enough for the longest choice.
        implicitWidth: Math.max(160, Math.max(0, ...row.choices.map(c => metrics.advanceWidth(c)))
                                     + leftPadding + rightPadding + 10 + 8)
        implicitHeight: 26
        font.family: Fonts.ui
        font.pixelSize: 13
        Accessible.name: row.accessibleName
        Accessible.description: row.description !== "" ? displayText + ". " + row.description : displayText
        palette.button: Qt.rgba(1, 1, 1, 0.1)
        palette.buttonText: Brand.text
        palette.text: Brand.text
        palette.windowText: Brand.text
        palette.base: Brand.nightRaised
        palette.window: Brand.nightRaised
        palette.highlight: Brand.violet
        palette.highlightedText: "white"
        palette.light: Qt.rgba(1, 1, 1, 0.12)
        palette.midlight: Qt.rgba(1, 1, 1, 0.12)
        palette.mid: Qt.rgba(1, 1, 1, 0.2)
        palette.dark: Brand.text
        palette.shadow: "black"

        FontMetrics {
            id: metrics
            font: box.font
        }

        background: Rectangle {
            radius: 6
            color: box.pressed ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.1)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)
        }
        contentItem: Text {
            leftPadding: 10
            rightPadding: 4
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
            text: box.currentIndex >= 0 ? box.displayText : ""
            font: box.font
            color: box.enabled ? Brand.text : SettingsMenuStyle.disabledText
        }
        // The open list in the window's dark style: the popup leaves the
        // box's palette behind (it lives in the window's overlay), so every
        // colour is given here.
        delegate: SettingsMenuChoice {
            required property int index
            required property var modelData
            objectName: box.objectName + ".choice" + index
            width: box.popup.width - box.popup.leftPadding - box.popup.rightPadding
            text: modelData
            current: index === row.currentIndex
            highlighted: box.highlightedIndex === index
        }
        popup: SettingsMenuPopup {
            objectName: box.objectName + ".popup"
            y: box.height + 2
            width: box.width
            model: box.popup.visible ? box.delegateModel : null
            currentIndex: box.highlightedIndex
        }
        onActivated: index => {
            row.chosen(index)
            currentIndex = Qt.binding(() => row.currentIndex)
        }

        FocusRing {}
    }
}
