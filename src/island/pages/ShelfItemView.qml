import QtQuick
import Orvo

// One file of the shelf page: its picture and its name. Double click opens
// it; it can be dragged out of the island to any application; its context
// menu opens it, shows it in the file manager, sends it or takes it off the
// shelf.
Item {
    id: tileView

    // The tile's roles.
    required property string key
    required property string path
    required property string name
    required property string tooltip
    property ShelfPagePresenter presenter
    property IslandModel islandModel
    property ShelfService shelf
    readonly property bool hovering: hover.hovered

    implicitWidth: 66 + 8
    implicitHeight: content.implicitHeight + 8

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: tileView.hovering ? Qt.rgba(1, 1, 1, 0.1) : "transparent"
    }

    Column {
        id: content
        x: 4
        y: 4
        spacing: 4
        ShelfTileImage {
            objectName: "tileImage"
            anchors.horizontalCenter: parent.horizontalCenter
            width: 46
            height: 46
            shelf: tileView.shelf
            path: tileView.path
        }
        IslandLabel {
            objectName: "tileName"
            width: 66
            horizontalAlignment: Text.AlignHCenter
            text: tileView.name
            size: 9.5
            weight: Font.Medium
            color: Qt.rgba(1, 1, 1, 0.85)
            elide: Text.ElideMiddle
        }
    }

    HoverHandler {
        id: hover
    }
    Accessible.name: tip.text
    IslandToolTip {
        id: tip
        text: tileView.tooltip
        shown: parent.hovering && !RenderContext.isSnapshot
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onDoubleTapped: tileView.presenter.open(tileView.path)
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: tileView.popupMenu()
    }

    // The menu (of the controls library) is made on the first right click,
    // so the page loads nothing of that library before.
    property var menu: null
    function popupMenu() {
        if (!menu)
            menu = Qt.createComponent("ShelfItemMenu.qml").createObject(tileView, { "tileView": tileView });
        if (menu)
            menu.popup();
    }

    // Dragging the tile out hands the file's URL to whatever takes the drop.
    Item {
        id: dragProxy
        width: tileView.width
        height: tileView.height
        Drag.dragType: Drag.Automatic
        Drag.supportedActions: Qt.CopyAction
        Drag.mimeData: ({ "text/uri-list": tileView.presenter ? tileView.presenter.uriListOf(tileView.path) : "" })
        Drag.active: drag.active
    }
    DragHandler {
        id: drag
        enabled: !RenderContext.isSnapshot
        target: dragProxy
        onActiveChanged: {
            if (active && tileView.islandModel)
                tileView.islandModel.internalDragActive = true
            if (!active) {
                dragProxy.x = 0
                dragProxy.y = 0
            }
        }
    }
}
