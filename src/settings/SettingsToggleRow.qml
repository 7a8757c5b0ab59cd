import QtQuick
import QtQuick.Controls.Basic
import Orvo

// A row with a switch. `checked` shows the stored value; a flip emits
// toggledTo(value) and the switch then follows `checked` again, so a change
// the store refuses flips back.
SettingsRow {
    id: row

    property bool checked
    readonly property alias control: toggle

    signal toggledTo(bool value)

    SettingsSwitch {
        id: toggle
        objectName: row.objectName + ".switch"
        checked: row.checked
        Accessible.name: row.accessibleName
        Accessible.description: row.description
        onToggled: {
            row.toggledTo(checked)
            checked = Qt.binding(() => row.checked)
        }
    }
}
