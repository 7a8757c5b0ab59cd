import QtQuick
import Orvo

// The short help of an island control, shown after the pointer rests on it
// for `delay` ms: 11-point text on a dark rounded card with a faint edge,
// centred above the control (below it when the window has no room above),
// kept inside the window. Put it inside the control it explains:
//
//     IslandToolTip { text: "Pause"; shown: parent.hovered }
//
// The card is drawn on the window's content item, above everything else
// and outside any clipping of the page. Plain Qt Quick: the island's views
// load nothing of the controls library for it.
Item {
    id: tip

    property string text
    property bool shown: false
    property int delay: 800

    // The control the tip explains: where it is placed.
    property Item target: parent
    readonly property Item overlay: Window.contentItem
    readonly property bool open: shown && text !== "" && !RenderContext.isSnapshot && overlay !== null && wait.fired

    visible: false
    width: 0
    height: 0

    onShownChanged: {
        wait.fired = false;
        if (shown)
            wait.restart();
        else
            wait.stop();
    }
    // The card exists only while it shows: nothing of it stays on the
    // window between two tips.
    property Item card: null
    onOpenChanged: {
        if (open) {
            if (!card)
                card = cardComponent.createObject(overlay, { "tip": tip });
            place();
        } else if (card) {
            card.destroy();
            card = null;
        }
    }
    Component.onCompleted: if (shown) wait.start()
    Component.onDestruction: if (card) card.destroy()

    // A plain timer: it wakes once, where an animation would draw every
    // frame of the wait.
    Timer {
        id: wait
        property bool fired: false
        interval: tip.delay
        onTriggered: fired = true
    }

    function place() {
        if (!target || !overlay || !card)
            return;
        const spot = target.mapToItem(overlay, target.width / 2, 0);
        const margin = 6;
        const gap = 3;
        let x = spot.x - card.width / 2;
        x = Math.max(margin, Math.min(x, overlay.width - margin - card.width));
        let y = spot.y - card.height - gap;
        if (y < margin)
            y = spot.y + target.height + gap;
        card.x = Math.round(x);
        card.y = Math.round(y);
    }

    Component {
        id: cardComponent

        Rectangle {
            required property Item tip

            z: 1000
            width: label.implicitWidth + 16
            height: label.implicitHeight + 8
            radius: 6
            color: Qt.rgba(0.16, 0.16, 0.16, 0.97)
            border.width: 1
            border.color: Color.white(0.14)
            onWidthChanged: tip.place()

            Text {
                id: label
                anchors.centerIn: parent
                text: tip.text
                textFormat: Text.PlainText
                font.family: Fonts.ui
                font.pixelSize: 11
                font.weight: Font.Medium
                color: "white"
            }
        }
    }
}
