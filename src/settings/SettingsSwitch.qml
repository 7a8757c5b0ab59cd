import QtQuick
import QtQuick.Controls.Basic
import Orvo

// The switch of the settings window: a violet capsule when on. It has no
// text of its own: whoever places it names it (Accessible.name) after what
// it switches. Space and Return flip it.
Switch {
    id: control

    property bool small: false
    readonly property real trackWidth: small ? 26 : 32
    readonly property real trackHeight: small ? 15 : 18

    padding: 0
    implicitWidth: trackWidth
    implicitHeight: trackHeight
    Accessible.role: Accessible.CheckBox

    Keys.onReturnPressed: flip()
    Keys.onEnterPressed: flip()
    function flip() {
        toggle()
        toggled()
    }

    indicator: Rectangle {
        width: control.trackWidth
        height: control.trackHeight
        radius: height / 2
        opacity: control.enabled ? 1 : 0.4
        color: control.checked ? Brand.violet : Qt.rgba(1, 1, 1, 0.18)

        Rectangle {
            x: control.checked ? parent.width - width - 2 : 2
            y: 2
            width: parent.height - 4
            height: width
            radius: width / 2
            color: "white"
            Behavior on x { NumberAnimation { duration: 120 } }
        }
    }
    contentItem: Item {}

    FocusRing { radius: height / 2 }
}
