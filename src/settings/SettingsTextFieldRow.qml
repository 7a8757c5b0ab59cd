import QtQuick
import QtQuick.Controls.Basic
import Orvo

// A row with a plain text field. `text` shows the stored text; each edit by
// the user emits edited(text), and the field follows `text` again when it
// changes from elsewhere (a field cleared by its owner empties).
SettingsRow {
    id: row

    property string text
    property string placeholder
    property real fieldWidth: 240
    readonly property alias field: input

    signal edited(string text)

    TextField {
        id: input
        objectName: row.objectName + ".field"
        width: Math.min(row.fieldWidth, Math.max(120, row.width - row.labelItem.implicitWidth - 48))
        implicitHeight: 26
        leftPadding: 8
        rightPadding: 8
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        text: row.text
        placeholderText: row.placeholder
        placeholderTextColor: Qt.rgba(1, 1, 1, 0.6) // 4.5:1 on the field
        selectByMouse: true
        font.family: Fonts.ui
        font.pixelSize: 13
        color: Brand.text
        selectionColor: SettingsMenuStyle.highlight
        selectedTextColor: SettingsMenuStyle.highlightedText
        onTextEdited: row.edited(text)
        Accessible.name: row.accessibleName
        Accessible.description: row.description !== "" ? row.description : placeholderText

        background: Rectangle {
            radius: 6
            color: Qt.rgba(1, 1, 1, 0.07)
            border.width: 1
            border.color: input.activeFocus ? Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.9)
                                            : Qt.rgba(1, 1, 1, 0.12)
        }
        FocusRing {}
    }
}
