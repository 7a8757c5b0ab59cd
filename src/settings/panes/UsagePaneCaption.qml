import QtQuick
import Orvo

// A line of help inside a section: caption size, secondary colour, wrapping
// over as many lines as it needs.
Item {
    id: row

    property string text
    property color color: Brand.muted
    property int maximumLineCount: 100

    width: parent ? parent.width : 0
    implicitHeight: caption.implicitHeight + 18

    Rectangle {
        visible: row.y > 0
        x: 12
        width: row.width - 12
        height: 1
        color: Qt.rgba(1, 1, 1, 0.07)
    }

    Text {
        id: caption
        objectName: row.objectName + ".text"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: row.width - 24
        text: Typography.french(row.text)
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: row.maximumLineCount
        elide: Text.ElideRight
        font.family: Fonts.ui
        font.pixelSize: 11
        color: row.color
    }
}
