import QtQuick
import Orvo

// Shows `sourceComponent` under an identity `key`. While the key stays the
// same, the content instance stays and updates in place through its own
// bindings. When the key changes, a new instance is made: the old one fades
// out (ease-in, 0.1 s) and is destroyed, the new one fades in while growing
// from 0.92 at its top centre (ease-out, 0.26 s, after 0.05 s). In snapshot
// mode, or with `animated` false, the swap is immediate.
Item {
    id: host

    property var key
    property Component sourceComponent
    property bool animated: !RenderContext.isSnapshot
    // The content instance shown for the current key.
    readonly property Item item: d.current ? d.current.content : null
    // How many old contents are still fading out.
    readonly property int leavingCount: d.leaving

    implicitWidth: item ? item.implicitWidth : 0
    implicitHeight: item ? item.implicitHeight : 0

    QtObject {
        id: d
        property Item current: null
        property var shownKey
        property bool hasShown: false
        property int leaving: 0

        function swap() {
            if (hasShown && shownKey === host.key)
                return
            const animate = host.animated && hasShown
            hasShown = true
            shownKey = host.key
            if (current) {
                const old = current
                leaving++
                old.leave(animate)
            }
            current = host.sourceComponent ? slotComponent.createObject(host, { sourceComponent: host.sourceComponent }) : null
            if (current)
                current.enter(animate)
        }
    }

    Component {
        id: slotComponent

        Item {
            id: slot
            property alias sourceComponent: loader.sourceComponent
            readonly property Item content: loader.item
            width: host.width
            height: host.height
            transformOrigin: Item.Top

            function enter(animate) {
                if (animate) {
                    opacity = 0
                    scale = 0.92
                    entering.start()
                }
            }
            function leave(animate) {
                entering.stop()
                if (animate)
                    leavingAnimation.start()
                else
                    done()
            }
            function done() {
                d.leaving--
                slot.destroy()
            }

            Loader {
                id: loader
                anchors.fill: parent
            }

            SequentialAnimation {
                id: entering
                PauseAnimation { duration: 50 }
                ParallelAnimation {
                    NumberAnimation {
                        target: slot; property: "opacity"; to: 1; duration: 260
                        easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                    }
                    NumberAnimation {
                        target: slot; property: "scale"; to: 1; duration: 260
                        easing.type: Easing.Bezier; easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
                    }
                }
            }
            SequentialAnimation {
                id: leavingAnimation
                NumberAnimation {
                    target: slot; property: "opacity"; to: 0; duration: 100
                    easing.type: Easing.Bezier; easing.bezierCurve: [0.42, 0, 1, 1, 1, 1]
                }
                ScriptAction { script: slot.done() }
            }
        }
    }

    onKeyChanged: d.swap()
    Component.onCompleted: d.swap()
}
