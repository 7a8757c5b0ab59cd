import QtQuick
import Orvo

// One group of a pane: an optional header, its rows on a raised rounded
// card, an optional footer.
Column {
    id: section

    property string header
    property string footer
    default property alias rows: card.data

    width: parent ? parent.width : 0
    spacing: 6

    Text {
        visible: section.header !== ""
        text: section.header
        Accessible.role: Accessible.Heading
        Accessible.name: text
        Accessible.ignored: !visible
        leftPadding: 10
        font.family: Fonts.ui
        font.pixelSize: 13
        font.weight: Font.DemiBold
        color: Qt.rgba(1, 1, 1, 0.85)
    }

    Rectangle {
        width: section.width
        height: card.implicitHeight
        radius: 8
        color: Qt.rgba(1, 1, 1, 0.05)
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.06)

        Column {
            id: card
            width: parent.width
        }
    }

    Text {
        visible: section.footer !== ""
        width: section.width
        text: Typography.french(section.footer)
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.ignored: !visible
        leftPadding: 10
        rightPadding: 10
        wrapMode: Text.Wrap
        font.family: Fonts.ui
        font.pixelSize: 11
        color: Brand.muted
    }
}
