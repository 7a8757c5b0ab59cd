import QtQuick
import QtQuick.Controls.Basic
import Orvo

// A borderless button showing one symbol, with a tooltip. Its accessible
// name is the tooltip unless the place gives a fuller one.
AbstractButton {
    id: control

    property string symbol
    property string tip

    Accessible.role: Accessible.Button
    Accessible.name: tip
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()

    implicitWidth: 22
    implicitHeight: 22
    hoverEnabled: true
    ToolTip.visible: hovered && tip !== ""
    ToolTip.text: tip
    ToolTip.delay: 600

    background: Rectangle {
        radius: 5
        color: control.down ? Qt.rgba(1, 1, 1, 0.16) : control.hovered && control.enabled ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
    }
    contentItem: Item {
        SymbolImage {
            anchors.centerIn: parent
            name: control.symbol
            size: 14
            color: control.enabled ? Brand.text : Qt.rgba(1, 1, 1, 0.25)
        }
    }

    FocusRing { radius: 6 }
}
