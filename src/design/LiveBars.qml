import QtQuick
import Orvo

// The level meter that shows music playing: thin rounded bars that bounce at
// slightly different rhythms while `isPlaying`, and rest at 22 % of the row
// height otherwise. The row's height is the item's height. Bars start one
// after the other, 90 ms apart; a new colour or width never restarts them,
// a new count or a play/pause change does. The dance runs only while the row
// is visible (and never in snapshot mode, where fixed heights are drawn).
// The bars move 25 times a second (LiveBarsClock), not at the display's rate:
// a frame redraws only the bars, and only when one moves by a pixel.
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

    readonly property real pixelRatio: Screen.devicePixelRatio > 0 ? Screen.devicePixelRatio : 1

    // One time base for the row: the bars move at its frame rate only while
    // dancing, and nothing is scheduled otherwise.
    LiveBarsClock {
        id: clock
        running: root.dancing
    }
    onBarCountChanged: clock.restart()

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
            readonly property bool running: clock.running
            // Counts the starts of this bar's dance (restarts show up here).
            property int starts: 0
            readonly property real level: running
                ? clock.levelAt(danceFrom, danceTo, danceDuration, danceDelay, clock.elapsed)
                : RenderContext.isSnapshot ? stillLevel : root.restLevel
            onRunningChanged: if (running) starts++

            x: (root.barWidth + root.spacing) * index
            y: (root.height - height) / 2
            width: root.barWidth
            // Whole device pixels while dancing: a frame in which no bar
            // moves by a pixel changes nothing and draws nothing.
            height: running ? Math.round(root.height * level * root.pixelRatio) / root.pixelRatio
                            : root.height * level
            radius: root.barWidth / 2
            color: root.color
        }
    }
}
