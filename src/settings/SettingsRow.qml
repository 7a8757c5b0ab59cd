import QtQuick
import Orvo

// A labelled row of a section: the label at the leading edge, the row's
// controls at the trailing edge. A thin divider separates it from the row
// above.
Item {
    id: row

    property string label
    // What the row's control says to assistive technologies: its name is
    // the label, its description the row's help where it has one.
    property string description
    readonly property string accessibleName: Typography.french(label)
    default property alias trailing: controls.data
    readonly property alias labelItem: labelText

    width: parent ? parent.width : 0
    implicitHeight: Math.max(40, labelText.implicitHeight + 20, controls.implicitHeight + 12)

    Rectangle {
        visible: row.y > 0
        x: 12
        width: row.width - 12
        height: 1
        color: Qt.rgba(1, 1, 1, 0.07)
    }

    Text {
        id: labelText
        objectName: row.objectName + ".label"
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, row.width - 36 - controls.width)
        text: Typography.french(row.label)
        wrapMode: Text.Wrap
        font.family: Fonts.ui
        font.pixelSize: 13
        color: Brand.text
    }

    Row {
        id: controls
        anchors.right: parent.right
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        spacing: 8
    }
}
