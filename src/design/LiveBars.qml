import QtQuick
import Orvo

// The level meter that shows music playing: thin rounded bars that bounce at
// slightly different rhythms while `isPlaying`, and rest at 22 % of the row
// height otherwise. The row's height is the item's height. Bars start one
// after the other, 90 ms apart; a new colour or width never restarts them,
// a new count or a play/pause change does. The dance runs only while the row
// is visible (and never in snapshot mode, where fixed heights are drawn).
Item {
    id: root

    property bool isPlaying: false
    property color color: "white"
    property int barCount: 4
    property real barWidth: 2.6
    readonly property real spacing: barWidth * 0.75
    // Set to false by a parent that knows the row is off screen.
    property bool onScreen: true
    readonly property bool dancing: isPlaying && visible && onScreen && !RenderContext.isSnapshot && barCount > 0

    readonly property real restLevel: 0.22
    // from, to, duration (s) of bar i, for i mod 6.
    readonly property var danceTable: [[0.28, 0.95, 0.46], [0.22, 0.80, 0.34], [0.35, 1.00, 0.55],
                                       [0.25, 0.72, 0.39], [0.30, 0.90, 0.50], [0.26, 0.85, 0.42]]
    // Snapshot heights while playing, for i mod 5.
    readonly property var stillLevels: [0.55, 0.95, 0.4, 0.75, 0.6]
    readonly property int staggerMs: 90

    function rowWidth(count, width) {
        return width * count + width * 0.75 * Math.max(count - 1, 0)
    }
    function bar(i) { return repeater.itemAt(i) }

    implicitWidth: rowWidth(barCount, barWidth)
    implicitHeight: 14

    Repeater {
        id: repeater
        model: Math.max(root.barCount, 0)

        Rectangle {
            id: bar
            required property int index
            readonly property var params: root.danceTable[index % 6]
            readonly property real danceFrom: params[0]
            readonly property real danceTo: params[1]
            readonly property int danceDuration: Math.round(params[2] * 1000)
            readonly property int danceDelay: root.staggerMs * index
            readonly property real stillLevel: root.isPlaying ? root.stillLevels[index % 5] : root.restLevel
            readonly property alias running: dance.running
            // Counts the starts of this bar's dance (restarts show up here).
            property int starts: 0
            property real level: RenderContext.isSnapshot ? stillLevel : root.restLevel

            x: (root.barWidth + root.spacing) * index
            y: (root.height - height) / 2
            width: root.barWidth
            height: root.height * level
            radius: root.barWidth / 2
            color: root.color

            SequentialAnimation {
                id: dance
                running: root.dancing
                onStarted: bar.starts++
                onStopped: bar.level = Qt.binding(() => RenderContext.isSnapshot ? bar.stillLevel : root.restLevel)

                PropertyAction { target: bar; property: "level"; value: bar.danceFrom }
                PauseAnimation { duration: bar.danceDelay }
                SequentialAnimation {
                    loops: Animation.Infinite
                    NumberAnimation {
                        target: bar; property: "level"
                        from: bar.danceFrom; to: bar.danceTo; duration: bar.danceDuration
                        easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                    }
                    NumberAnimation {
                        target: bar; property: "level"
                        from: bar.danceTo; to: bar.danceFrom; duration: bar.danceDuration
                        easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1]
                    }
                }
            }
        }
    }
}
