import QtQuick
import Orvo

// A row with a segmented choice: one segment per entry of `choices`, the
// current one raised. A tap emits chosen(index).
SettingsRow {
    id: row

    property var choices: []
    property int currentIndex: -1

    signal chosen(int index)

    Rectangle {
        implicitWidth: segments.implicitWidth + 4
        implicitHeight: 26
        radius: 7
        color: Qt.rgba(1, 1, 1, 0.08)

        Row {
            id: segments
            x: 2
            y: 2
            spacing: 2

            Repeater {
                model: row.choices

                Rectangle {
                    id: segment
                    required property int index
                    required property string modelData
                    readonly property bool current: index === row.currentIndex
                    objectName: row.objectName + ".segment" + index
                    width: Math.max(84, label.implicitWidth + 24)
                    height: 22
                    radius: 5
                    color: current ? Qt.rgba(1, 1, 1, 0.2) : "transparent"

                    Text {
                        id: label
                        anchors.centerIn: parent
                        text: segment.modelData
                        font.family: Fonts.ui
                        font.pixelSize: 12
                        font.weight: segment.current ? Font.Medium : Font.Normal
                        color: Brand.text
                    }
                    TapHandler { onTapped: row.chosen(segment.index) }
                }
            }
        }
    }
}
