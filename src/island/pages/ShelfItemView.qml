import QtQuick
import QtQuick.Controls as Controls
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
    Controls.ToolTip.text: tileView.tooltip
    Accessible.name: Controls.ToolTip.text
    Controls.ToolTip.visible: hovering && !RenderContext.isSnapshot
    Controls.ToolTip.delay: 800

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onDoubleTapped: tileView.presenter.open(tileView.path)
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }

    Controls.Menu {
        id: menu
        // The island's dark style, every text state at 4.5:1 or more (the
        // menu lives in the window's overlay and does not inherit colours).
        palette.window: Qt.rgba(36 / 255, 36 / 255, 40 / 255, 1)
        palette.base: Qt.rgba(36 / 255, 36 / 255, 40 / 255, 1)
        palette.windowText: Qt.rgba(240 / 255, 240 / 255, 240 / 255, 1)
        palette.text: Qt.rgba(240 / 255, 240 / 255, 240 / 255, 1)
        palette.buttonText: Qt.rgba(240 / 255, 240 / 255, 240 / 255, 1)
        palette.highlight: Qt.rgba(112 / 255, 72 / 255, 220 / 255, 1)
        palette.highlightedText: "white"
        palette.light: Qt.rgba(112 / 255, 72 / 255, 220 / 255, 1)
        palette.midlight: Qt.rgba(90 / 255, 56 / 255, 190 / 255, 1)
        palette.mid: Qt.rgba(1, 1, 1, 0.14)
        palette.dark: Qt.rgba(1, 1, 1, 0.14)
        Controls.MenuItem {
            text: "Ouvrir"
            onTriggered: tileView.presenter.open(tileView.path)
        }
        Controls.MenuItem {
            text: "Afficher dans le gestionnaire de fichiers"
            onTriggered: tileView.presenter.reveal(tileView.path)
        }
        Controls.MenuItem {
            text: "Envoyer par KDE Connect"
            onTriggered: tileView.presenter.share(tileView.key)
        }
        Controls.MenuSeparator {}
        Controls.MenuItem {
            text: "Retirer de l'étagère"
            onTriggered: tileView.presenter.remove(tileView.key)
        }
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
