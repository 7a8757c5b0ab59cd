import QtQuick
import Orvo

// One usage window of the Claude and Codex panes: the title and the
// percentage, a bar, and the reset moment when there is one. `row` is one
// entry of the presenter's usageRows.
Item {
    id: root

    required property var row

    width: parent ? parent.width : 0
    implicitHeight: content.implicitHeight + 2 * 2 + 2 * 8
    // One line for assistive technologies: the window, its use, its reset.
    Accessible.role: Accessible.StaticText
    Accessible.name: root.row.title + " : " + root.row.percent + (root.row.reset !== "" ? ", " + root.row.reset : "")

    Rectangle {
        visible: root.y > 0
        x: 12
        width: root.width - 12
        height: 1
        color: Qt.rgba(1, 1, 1, 0.07)
    }

    Column {
        id: content
        x: 12
        y: 10
        width: root.width - 24
        spacing: 5

        Item {
            width: parent.width
            height: Math.max(title.implicitHeight, percent.implicitHeight)

            Text {
                id: title
                objectName: root.objectName + ".title"
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - percent.width - 12
                elide: Text.ElideRight
                text: root.row.title
                font.family: Fonts.ui
                font.pixelSize: 13
                color: Brand.text
            }
            MonoDigitText {
                id: percent
                objectName: root.objectName + ".percent"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                text: root.row.percent
                color: Brand.muted
            }
        }

        Rectangle {
            id: track
            width: parent.width
            height: 5
            radius: 2.5
            color: Qt.rgba(1, 1, 1, 0.12)

            Rectangle {
                objectName: root.objectName + ".bar"
                width: Math.max(height, track.width * root.row.fill)
                visible: root.row.fill > 0
                height: parent.height
                radius: parent.radius
                color: root.row.color
            }
        }

        Text {
            objectName: root.objectName + ".reset"
            visible: root.row.reset !== ""
            width: parent.width
            elide: Text.ElideRight
            text: root.row.reset
            font.family: Fonts.ui
            font.pixelSize: 11
            color: Brand.muted
        }
    }
}
