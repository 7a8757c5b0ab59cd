import QtQuick
import Orvo

// One line of text that scrolls sideways when it is more than one point wider
// than its place: it stands still for 2.2 s, slides left at 28 points per
// second until the second copy (36 points behind) takes the first one's place,
// and starts again. Black fades at the edges blend it into the island. A text
// that fits stands still. In snapshot mode it is a plain one-line text.
// The width comes from the parent; the height is size × 1.3.
Item {
    id: root

    property string text
    property real size: 14
    property int weight: Font.Normal
    property color color: "white"
    // Set to false by a parent that knows the text is off screen.
    property bool onScreen: true

    readonly property real gap: 36
    readonly property real speed: 28
    readonly property real pause: 2.2
    readonly property real fadeWidth: 12

    // Width of the text in whole points.
    readonly property real textWidth: Math.ceil(first.implicitWidth)
    readonly property real textHeight: Math.ceil(first.implicitHeight)
    readonly property bool scrolls: !RenderContext.isSnapshot && scrollsFor(textWidth, width)
    // Seconds the slide takes, and one whole cycle (pause + slide).
    readonly property real period: periodFor(textWidth)
    readonly property real cycle: pause + period
    readonly property bool running: cycleAnimation.running

    function scrollsFor(textWidth, viewWidth) { return viewWidth + 1 < textWidth }
    function periodFor(textWidth) { return (textWidth + gap) / speed }

    implicitWidth: textWidth
    implicitHeight: size * 1.3
    height: implicitHeight
    clip: true

    Text {
        id: still
        visible: RenderContext.isSnapshot
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: root.size
        font.weight: root.weight
        color: root.color
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Item {
        id: strip
        visible: !RenderContext.isSnapshot
        width: (root.textWidth + root.gap) * (root.scrolls ? 2 : 1)
        height: root.height

        Repeater {
            model: root.scrolls ? 2 : 1
            Text {
                required property int index
                x: (root.textWidth + root.gap) * index
                y: Math.round((root.height - root.textHeight) / 2)
                text: root.text
                textFormat: Text.PlainText
                font.pixelSize: root.size
                font.weight: root.weight
                color: root.color
            }
        }
    }

    // Measures the text; never drawn.
    Text {
        id: first
        visible: false
        text: root.text
        textFormat: Text.PlainText
        font.pixelSize: root.size
        font.weight: root.weight
    }

    Rectangle {
        id: fadeLeft
        width: root.scrolls ? root.fadeWidth : 0
        height: root.height
        opacity: 0
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "black" }
            GradientStop { position: 1; color: "transparent" }
        }
    }

    Rectangle {
        id: fadeRight
        visible: root.scrolls
        x: Math.max(root.width - root.fadeWidth, 0)
        width: root.fadeWidth
        height: root.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop { position: 1; color: "black" }
        }
    }

    ParallelAnimation {
        id: cycleAnimation
        loops: Animation.Infinite
        running: root.scrolls && root.visible && root.onScreen
        onStopped: { strip.x = 0; fadeLeft.opacity = 0 }

        SequentialAnimation {
            PropertyAction { target: strip; property: "x"; value: 0 }
            PauseAnimation { duration: root.pause * 1000 }
            NumberAnimation {
                target: strip; property: "x"
                from: 0; to: -(root.textWidth + root.gap)
                duration: root.period * 1000
                easing.type: Easing.Linear
            }
        }
        SequentialAnimation {
            PropertyAction { target: fadeLeft; property: "opacity"; value: 0 }
            PauseAnimation { duration: root.pause * 1000 }
            NumberAnimation { target: fadeLeft; property: "opacity"; from: 0; to: 1; duration: 250 }
            PauseAnimation { duration: Math.max(root.period * 1000 - 500, 0) }
            NumberAnimation { target: fadeLeft; property: "opacity"; from: 1; to: 0; duration: 250 }
        }
    }

    // A new text, font or width starts the cycle again from its pause.
    function restart() {
        if (cycleAnimation.running)
            cycleAnimation.restart()
    }
    onTextChanged: restart()
    onSizeChanged: restart()
    onWeightChanged: restart()
    onColorChanged: restart()
    onWidthChanged: restart()
}
