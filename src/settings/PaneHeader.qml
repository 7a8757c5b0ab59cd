import QtQuick
import Orvo

// Opens a pane: its tile, its title and a description that wraps onto as
// many lines as it needs. A section of its own.
SettingsSection {
    id: header

    required property string pane
    property string text
    readonly property var info: SettingsPanes.info(pane)

    Item {
        width: parent.width
        implicitHeight: Math.max(44, texts.implicitHeight) + 2 * 6 + 2 * 10

        Row {
            x: 12
            y: 16
            width: parent.width - 24
            spacing: 14

            SettingsIcon {
                anchors.verticalCenter: parent.verticalCenter
                symbol: header.info.symbol
                color: header.info.color
                size: 44
            }
            Column {
                id: texts
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 44 - 14
                spacing: 4

                Text {
                    objectName: "paneHeader.title"
                    text: header.info.title
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    font.family: Fonts.ui
                    font.pixelSize: 20
                    font.weight: Font.DemiBold
                    font.letterSpacing: -0.5
                    color: Brand.text
                }
                Text {
                    objectName: "paneHeader.text"
                    visible: header.text !== ""
                    width: parent.width
                    text: Typography.french(header.text)
                    Accessible.role: Accessible.StaticText
                    Accessible.name: text
                    wrapMode: Text.Wrap
                    font.family: Fonts.ui
                    font.pixelSize: 12
                    color: Brand.muted
                }
            }
        }
    }
}
