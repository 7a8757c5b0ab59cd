import QtQuick
import Orvo

// One numbered step of the Slack pane's access guide: the number in a small
// accent circle, the text beside it wrapping as it needs.
Row {
    id: step

    property int number
    property string text

    Accessible.role: Accessible.StaticText
    Accessible.name: number + ". " + text

    spacing: 8

    Rectangle {
        width: 18
        height: 18
        radius: 9
        color: Brand.violet

        Text {
            anchors.centerIn: parent
            text: step.number
            font.family: Fonts.ui
            font.pixelSize: 11
            font.weight: Font.Bold
            color: "white"
        }
    }
    Text {
        objectName: step.objectName + ".text"
        width: step.width - 18 - step.spacing
        text: Typography.french(step.text)
        wrapMode: Text.Wrap
        font.family: Fonts.ui
        font.pixelSize: 12
        color: Brand.text
    }
}
