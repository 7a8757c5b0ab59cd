import QtQuick
import Orvo

// A thin capsule slider for the island's black background: 5 points thick,
// 8 under the pointer or while dragging; the whole 16-point strip takes the
// pointer. A press jumps to the pointer and a drag follows it, each change
// emitting moved(value) with the pointer's value (0 … 1). editingChanged(true)
// comes once before the first change of a drag, editingChanged(false) once at
// its end. Bind `value` to the model and write it back in onMoved: the slider
// never assigns `value` itself, so the binding holds after any drag. While a
// drag is under way the bar shows the pointer's value, then `value` again.
Item {
    id: root

    property real value: 0
    // What the bar shows: the pointer's value while dragging, else `value`.
    readonly property real shownValue: d.dragging ? d.dragValue : value
    property color tint: "white"
    readonly property bool hovering: mouse.containsMouse
    readonly property bool dragging: d.dragging
    readonly property bool active: hovering || dragging
    readonly property real thickness: active ? 8 : 5
    readonly property real fillWidth: Math.max(bar.height, clamp(shownValue) * width)

    signal editingChanged(bool editing)
    signal moved(real value)

    function clamp(v) { return Math.min(Math.max(v, 0), 1) }
    // The value for a pointer at `x` in the slider's coordinates.
    function valueAt(x) { return clamp(x / (width <= 1 ? 1 : width)) }

    implicitWidth: 160
    implicitHeight: 16
    height: 16

    QtObject {
        id: d
        property bool dragging: false
        property real dragValue: 0
        function change(x) {
            dragValue = root.valueAt(x)
            if (!dragging) {
                dragging = true
                root.editingChanged(true)
            }
            root.moved(dragValue)
        }
        function end() {
            if (!dragging)
                return
            dragging = false
            root.editingChanged(false)
        }
    }

    Item {
        id: bar
        width: parent.width
        height: root.thickness
        anchors.verticalCenter: parent.verticalCenter
        Behavior on height {
            enabled: !RenderContext.isSnapshot
            NumberAnimation { duration: 160; easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1] }
        }

        Rectangle {
            anchors.fill: parent
            radius: height / 2
            color: Qt.rgba(1, 1, 1, 0.18)
        }
        Rectangle {
            width: Math.min(root.fillWidth, parent.width)
            height: parent.height
            radius: height / 2
            color: root.tint
        }
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
        onPressed: (event) => d.change(event.x)
        onPositionChanged: (event) => { if (pressed) d.change(event.x) }
        onReleased: d.end()
        onCanceled: d.end()
    }
}
