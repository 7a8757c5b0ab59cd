import QtQuick
import Orvo

// Two views beside the notch: `leading` on the left, `trailing` on the right,
// a clear gap 8 points narrower than the notch between them and 15 points of
// padding at each end. Both sides share the rest of the width equally; each
// is vertically centred in the island's height.
Item {
    id: layout

    required property IslandModel model
    property Component leading
    property Component trailing
    readonly property real sideWidth: IslandViewRules.wingsSideWidth(width, model.notchSize.width)
    readonly property Item leadingItem: leadingLoader.item
    readonly property Item trailingItem: trailingLoader.item

    width: parent ? parent.width : 0
    height: model.size.height

    // A side's content keeps its own width up to the side's share. The width
    // is set when the content's implicit width or the share changes, not
    // bound: a text announces its implicit width again whenever its width
    // is set, which a binding would report as a loop.
    function fit(loader) {
        if (loader.item)
            loader.item.width = Math.min(loader.item.implicitWidth, layout.sideWidth)
    }
    onSideWidthChanged: { fit(leadingLoader); fit(trailingLoader) }

    Loader {
        id: leadingLoader
        x: 15
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: layout.leading
        onLoaded: layout.fit(leadingLoader)
    }
    Connections {
        target: leadingLoader.item
        function onImplicitWidthChanged() { layout.fit(leadingLoader) }
    }
    Loader {
        id: trailingLoader
        x: layout.width - 15 - width
        anchors.verticalCenter: parent.verticalCenter
        sourceComponent: layout.trailing
        onLoaded: layout.fit(trailingLoader)
    }
    Connections {
        target: trailingLoader.item
        function onImplicitWidthChanged() { layout.fit(trailingLoader) }
    }
}
