import QtQuick
import Orvo

// The tool found on this computer while no source is chosen: a green seal
// and its sentence, then a button in the brand colour that chooses it.
Item {
    id: row

    property string text
    property string actionText
    property color tint
    property color color

    signal activated()

    width: parent ? parent.width : 0
    implicitHeight: Math.max(40, button.implicitHeight + 14, label.implicitHeight + 20)

    Rectangle {
        visible: row.y > 0
        x: 12
        width: row.width - 12
        height: 1
        color: Qt.rgba(1, 1, 1, 0.07)
    }

    Row {
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: row.width - 24 - button.width - 12
        spacing: 6

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            name: "checkmark.seal.fill"
            size: 14
            color: row.color
        }
        Text {
            id: label
            objectName: row.objectName + ".text"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width - 20
            text: Typography.french(row.text)
            wrapMode: Text.Wrap
            font.family: Fonts.ui
            font.pixelSize: 13
            color: row.color
        }
    }

    SettingsButton {
        id: button
        objectName: row.objectName + ".button"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: row.actionText
        Accessible.name: text
        Accessible.description: Typography.french(row.text)
        onClicked: row.activated()
        background: Rectangle {
            radius: 6
            color: button.down ? Qt.darker(row.tint, 1.25) : button.hovered ? Qt.lighter(row.tint, 1.1) : row.tint
        }
        contentItem: Text {
            text: button.text
            font: button.font
            color: "white"
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
        }
    }
}
