import QtQuick
import QtQuick.Controls.Basic
import Orvo

// A borderless button showing one symbol, with a tooltip.
AbstractButton {
    id: control

    property string symbol
    property string tip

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
}
