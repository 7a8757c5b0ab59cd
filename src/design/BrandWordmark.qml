import QtQuick
import Orvo

// The display name as a two-part word mark: a tight semibold lead in the
// interface font at `size`, then the rest in a serif italic 1.08 times as
// large, 0.18 × size apart, both on one baseline.
Item {
    id: root

    property real size: 20
    property color color: Brand.text

    Accessible.role: Accessible.StaticText
    Accessible.name: Brand.displayName

    implicitWidth: tail.x + tail.implicitWidth
    implicitHeight: Math.max(lead.implicitHeight, tail.y + tail.implicitHeight)

    Text {
        id: lead
        text: Brand.wordmarkLead
        font.family: Fonts.ui
        font.pixelSize: Math.round(root.size)
        font.weight: Font.DemiBold
        font.letterSpacing: root.size * -0.045
        color: root.color
    }

    Text {
        id: tail
        x: lead.implicitWidth + root.size * 0.18
        anchors.baseline: lead.baseline
        text: Brand.wordmarkTail
        font.family: Fonts.serif
        font.pixelSize: Math.round(root.size * 1.08)   // fonts take whole pixels
        font.italic: true
        color: root.color
    }
}
