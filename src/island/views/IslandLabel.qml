import QtQuick
import Orvo

// One line of island text in the interface font, shown as plain text; a
// text wider than its place ends with an ellipsis. Read by assistive
// technologies as its text.
Text {
    Accessible.role: Accessible.StaticText
    Accessible.name: text

    property real size: 12
    property int weight: Font.Normal

    font.family: Fonts.ui
    font.pixelSize: size
    font.weight: weight
    color: "white"
    textFormat: Text.PlainText
    maximumLineCount: 1
    elide: Text.ElideRight
    verticalAlignment: Text.AlignVCenter
}
