import QtQuick
import Orvo

// A one-line text whose digits all take the width of the widest digit, so
// timers and counters do not jitter as they change. Other characters keep
// their own advance. Outside text is shown as plain text.
Item {
    id: root

    property string text
    property alias font: metrics.font
    property color color: "white"
    readonly property real digitWidth: Math.max(...[..."0123456789"].map(c => metrics.advanceWidth(c)))

    implicitWidth: row.implicitWidth
    implicitHeight: metrics.height

    FontMetrics {
        id: metrics
        font.family: Fonts.ui
        font.pixelSize: 13
    }

    Row {
        id: row
        Repeater {
            model: [...root.text]
            Text {
                required property string modelData
                readonly property bool digit: modelData >= "0" && modelData <= "9"
                width: digit ? root.digitWidth : implicitWidth
                horizontalAlignment: Text.AlignHCenter
                text: modelData
                textFormat: Text.PlainText
                font: metrics.font
                color: root.color
            }
        }
    }
}
