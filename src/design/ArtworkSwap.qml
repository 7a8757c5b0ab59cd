import QtQuick
import Orvo

// An artwork with an identity `key` (the player's artwork identity). While the
// key stays, the picture updates in place. When it changes, the old picture
// keeps its image and fades out (ease-out, 0.15 s) while the new one scales in
// from 0.7 about its centre and fades in, on the artwork spring. In snapshot
// mode, or with `animated` false, the swap is immediate.
Item {
    id: swap

    property var key
    property var image
    property real size: 24
    property real radius: 6.5
    property bool animated: !RenderContext.isSnapshot
    // The picture shown for the current key.
    readonly property Item current: d.current
    // How many old pictures are still fading out.
    readonly property int leavingCount: d.leaving

    implicitWidth: size
    implicitHeight: size

    QtObject {
        id: d
        property Item current: null
        property var shownKey
        property bool hasShown: false
        property int leaving: 0

        function show() {
            if (hasShown && shownKey === swap.key)
                return
            const animate = swap.animated && hasShown
            hasShown = true
            shownKey = swap.key
            const old = current
            current = picture.createObject(swap)
            if (old) {
                old.image = old.image // keeps its own picture from now on
                if (animate) {
                    leaving++
                    fadeOut.createObject(swap, { target: old }).start()
                } else {
                    old.destroy()
                }
            }
            if (animate) {
                current.opacity = 0
                current.scale = 0.7
                scaleIn.createObject(swap, { target: current }).start()
            }
        }
    }

    Component {
        id: picture
        ArtworkView {
            anchors.centerIn: parent
            width: swap.size
            height: swap.size
            size: swap.size
            radius: swap.radius
            image: swap.image
            transformOrigin: Item.Center
        }
    }
    Component {
        id: fadeOut
        NumberAnimation {
            property: "opacity"
            to: 0
            duration: 150
            easing.type: Easing.Bezier
            easing.bezierCurve: [0, 0, 0.58, 1, 1, 1]
            onFinished: { d.leaving--; target.destroy(); destroy() }
        }
    }
    Component {
        id: scaleIn
        ParallelAnimation {
            id: grow
            property Item target
            NumberAnimation {
                target: grow.target; property: "scale"; to: 1
                duration: IslandMetrics.artworkDuration; easing: IslandMetrics.artwork
            }
            NumberAnimation {
                target: grow.target; property: "opacity"; to: 1
                duration: IslandMetrics.artworkDuration; easing: IslandMetrics.artwork
            }
            onFinished: destroy()
        }
    }

    onKeyChanged: d.show()
    Component.onCompleted: d.show()
}
