import QtQuick
import Orvo

// A read-only line: a symbol in a 22-point frame (so titles line up), a
// title, and a detail at the trailing edge.
Item {
    id: row

    property string symbol
    property string title
    property string detail

    // One line for assistive technologies: the title, then the detail.
    Accessible.role: Accessible.StaticText
    Accessible.name: detail !== "" ? title + " : " + detail : title

    width: parent ? parent.width : 0
    implicitHeight: Math.max(36, titleText.implicitHeight + 16)

    Rectangle {
        visible: row.y > 0
        x: 12
        width: row.width - 12
        height: 1
        color: Qt.rgba(1, 1, 1, 0.07)
    }

    Item {
        id: symbolFrame
        x: 12
        width: 22
        height: parent.height

        SymbolImage {
            anchors.centerIn: parent
            name: row.symbol
            size: 13
            color: Brand.muted
        }
    }

    Text {
        id: titleText
        objectName: row.objectName + ".title"
        x: symbolFrame.x + symbolFrame.width + 10
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, row.width - x - 12 - Math.min(detailText.implicitWidth, row.width / 2) - 8)
        text: row.title
        elide: Text.ElideRight
        font.family: Fonts.ui
        font.pixelSize: 13
        color: Brand.text
    }

    Text {
        id: detailText
        objectName: row.objectName + ".detail"
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        width: Math.min(implicitWidth, row.width - titleText.x - titleText.width - 20)
        horizontalAlignment: Text.AlignRight
        text: row.detail
        elide: Text.ElideRight
        font.family: Fonts.ui
        font.pixelSize: 13
        color: Brand.muted
    }
}
