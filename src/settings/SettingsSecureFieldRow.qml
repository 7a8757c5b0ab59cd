import QtQuick
import QtQuick.Controls.Basic
import Orvo

// A row with a masked text field for a secret, and an optional button after
// it. What is typed is never shown: the field echoes dots, refuses copy and
// cut, and asks input methods not to learn or predict it. `value` shows the
// owner's text (clearing it empties the field); every edit emits
// edited(text); the button, and Return while the button is enabled, emit
// submitted(). Assistive technologies read the field as a password text
// named `accessibleLabel` (the row's label unless the pane names the
// secret otherwise), which tells how many characters were typed and never
// what they are.
SettingsRow {
    id: row

    property string value
    property string placeholder
    property string actionText
    property bool actionEnabled: true
    property real fieldWidth: 250
    property string accessibleLabel: row.accessibleName
    readonly property alias field: field
    readonly property alias button: action

    signal edited(string text)
    signal submitted()

    TextField {
        id: field
        objectName: row.objectName + ".field"
        anchors.verticalCenter: parent.verticalCenter
        width: row.fieldWidth
        implicitHeight: 26
        leftPadding: 8
        rightPadding: 8
        topPadding: 0
        bottomPadding: 0
        verticalAlignment: TextInput.AlignVCenter
        echoMode: TextInput.Password
        passwordCharacter: "\u2022"
        inputMethodHints: Qt.ImhHiddenText | Qt.ImhSensitiveData | Qt.ImhNoPredictiveText | Qt.ImhNoAutoUppercase
        selectByMouse: true
        persistentSelection: false
        text: row.value
        placeholderText: row.placeholder
        placeholderTextColor: Qt.rgba(1, 1, 1, 0.6) // 4.5:1 on the field
        font.family: Fonts.ui
        font.pixelSize: 13
        color: Brand.text
        selectionColor: SettingsMenuStyle.highlight
        selectedTextColor: "white"
        background: Rectangle {
            radius: 6
            color: Qt.rgba(1, 1, 1, 0.07)
            border.width: 1
            border.color: field.activeFocus ? Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.8)
                                            : Qt.rgba(1, 1, 1, 0.12)
        }
        onTextEdited: row.edited(text)
        onAccepted: if (row.actionEnabled) row.submitted()
        // In the accessibility tree, read through the field's own reading.
        Accessible.role: Accessible.EditableText
        SecretFieldAccessible.name: row.accessibleLabel
        SecretFieldAccessible.description: row.description !== "" ? row.description : placeholderText

        FocusRing {}
    }

    SettingsButton {
        id: action
        objectName: row.objectName + ".button"
        anchors.verticalCenter: parent.verticalCenter
        visible: row.actionText !== ""
        text: row.actionText
        enabled: row.actionEnabled
        Accessible.name: row.actionText + " (" + row.accessibleLabel + ")"
        onClicked: row.submitted()
    }
}
