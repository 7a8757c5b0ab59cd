import QtQuick
import Orvo

// One line of text that scrolls sideways when it is more than one point wider
// than its place: it stands still for 2.2 s, slides left at 28 points per
// second until the second copy (36 points behind) takes the first one's place,
// and starts again. Black fades at the edges blend it into the island. A text
// that fits stands still. In snapshot mode it is a plain one-line text.
// The width comes from the parent; the height is size × 1.3.
// The text is laid out and drawn once into a layer; the slide moves that
// image by whole device pixels, as often as the speed needs (28 times a
// second on a 1x screen), not at the display's rate; a frame in which it
// does not move by a pixel (all of the pause) draws nothing.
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
    readonly property bool running: clock.running
    readonly property real pixelRatio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1

    function scrollsFor(textWidth, viewWidth) { return viewWidth + 1 < textWidth }
    function periodFor(textWidth) { return (textWidth + gap) / speed }
    // Where the strip stands `ms` into the motion: still for the pause, then
    // sliding by whole device pixels until one copy and the gap have passed.
    function offsetAt(ms) {
        const into = (ms / 1000) % cycle - pause
        if (into <= 0)
            return 0
        const distance = Math.min(into * speed, textWidth + gap)
        return -Math.round(distance * pixelRatio) / pixelRatio
    }
    // The left fade: hidden during the pause, in over 0.25 s as the slide
    // starts, out over the last 0.25 s of the cycle.
    function fadeAt(ms) {
        const t = (ms / 1000) % cycle
        if (t <= pause)
            return 0
        return Math.max(0, Math.min(1, (t - pause) / 0.25, (cycle - t) / 0.25))
    }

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

    LiveBarsClock {
        id: clock
        running: root.scrolls && root.visible && root.onScreen
        rate: root.speed * root.pixelRatio
    }

    Item {
        id: strip
        objectName: "strip"
        visible: !RenderContext.isSnapshot
        x: clock.running ? root.offsetAt(clock.elapsed) : 0
        width: (root.textWidth + root.gap) * (root.scrolls ? 2 : 1)
        height: root.height
        // Drawn once, moved as an image.
        layer.enabled: root.scrolls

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
        objectName: "fadeLeft"
        width: root.scrolls ? root.fadeWidth : 0
        height: root.height
        opacity: clock.running ? root.fadeAt(clock.elapsed) : 0
        visible: opacity > 0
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

    // A new text, font or width starts the cycle again from its pause.
    function restart() { clock.restart() }
    onTextChanged: restart()
    onSizeChanged: restart()
    onWeightChanged: restart()
    onColorChanged: restart()
    onWidthChanged: restart()
}
