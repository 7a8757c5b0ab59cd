import QtQuick
import Orvo

// The sheet of the settings icons and the two drawn marks.
Rectangle {
    id: sheet

    // One { symbol, color } per settings pane, in sidebar order.
    required property var panes

    width: row.implicitWidth + 40
    height: row.implicitHeight + 40
    color: Qt.rgba(43 / 255, 46 / 255, 59 / 255, 1)

    Row {
        id: row
        x: 20
        y: 20
        spacing: 14
        Repeater {
            model: sheet.panes
            SettingsIcon {
                required property var modelData
                anchors.verticalCenter: parent.verticalCenter
                symbol: modelData.symbol
                color: modelData.color
                size: 44
            }
        }
        ClawdMascot {
            anchors.verticalCenter: parent.verticalCenter
            width: 96
            height: 60
            color: Color.claude
            eye: "black"
        }
        CodexLogo {
            anchors.verticalCenter: parent.verticalCenter
            width: 64
            height: 64
            fill: "white"
            ink: Qt.rgba(43 / 255, 46 / 255, 59 / 255, 1)
        }
    }
}
