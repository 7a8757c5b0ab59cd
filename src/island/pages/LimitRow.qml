import QtQuick
import Orvo

// One labelled usage window of the Claude and Codex pages: the title and the
// percentage, a 4-point bar filled to the window's usage (never narrower than
// 4 points), and the reset line when the window has a reset moment.
Column {
    id: row

    property string title
    property string percent
    property color color: Color.claude
    // 0…1
    property real fill: 0
    property string reset

    spacing: 3

    Item {
        width: row.width
        height: Math.max(titleText.implicitHeight, percentText.implicitHeight)

        Text {
            id: titleText
            anchors.left: parent.left
            anchors.right: percentText.left
            anchors.rightMargin: 6
            anchors.verticalCenter: parent.verticalCenter
            text: row.title
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Fonts.ui
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: Color.white(0.9)
        }
        MonoDigitText {
            id: percentText
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: row.percent
            font.family: Fonts.ui
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: row.color
        }
    }

    Item {
        width: row.width
        height: 4

        Rectangle {
            anchors.fill: parent
            radius: 2
            color: Color.white(0.14)
        }
        Rectangle {
            width: Math.max(4, parent.width * row.fill)
            height: parent.height
            radius: 2
            color: row.color
        }
    }

    Text {
        visible: row.reset.length > 0
        text: row.reset
        textFormat: Text.PlainText
        font.family: Fonts.ui
        font.pixelSize: 9
        font.weight: Font.Medium
        color: Color.tertiaryOnBlack
    }
}
