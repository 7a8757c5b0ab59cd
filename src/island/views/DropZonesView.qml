import QtQuick
import Orvo

// The drop presentation: two cards below the notch, KDE Connect on the
// leading side and the shelf on the trailing side. A drop on a card sends
// the files to the phone or puts them on the shelf.
Item {
    id: view

    property IslandModel model
    readonly property ShelfService shelf: Services.shelf
    readonly property bool airDropTargeted: airDropTarget.targeted
    readonly property bool shelfTargeted: shelfTarget.targeted

    onAirDropTargetedChanged: ShelfDrops.cardTargeted(airDropTargeted)
    onShelfTargetedChanged: ShelfDrops.cardTargeted(shelfTargeted)

    Row {
        id: cards
        x: 20
        y: (view.model ? view.model.notchSize.height : 0) + 6
        width: view.width - 40
        height: view.height - y - 14
        spacing: 10
        layoutDirection: Qt.LeftToRight
        // The two cards are centred in the space left by the paddings.
        leftPadding: Math.max(0, (width - 2 * 128 - spacing) / 2)

        DropZone {
            id: airDropCard
            objectName: "airDropCard"
            width: 128
            height: cards.height
            targeted: airDropTarget.targeted

            Column {
                anchors.centerIn: parent
                spacing: 7
                SymbolImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    name: Symbol.safe("airdrop", "dot.radiowaves.left.and.right")
                    size: 24
                    color: ShelfDrops.zoneBlue
                }
                IslandLabel {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "KDE Connect"
                    size: 12
                    weight: Font.DemiBold
                    color: ShelfDrops.zoneBlue
                }
            }
            FileDropTarget {
                id: airDropTarget
                anchors.fill: parent
                onFilesDropped: (urls, format, data, name) => ShelfDrops.dropOnAirDrop(view.model, urls, format, data, name)
            }
        }

        DropZone {
            id: shelfCard
            objectName: "shelfCard"
            width: 128
            height: cards.height
            targeted: shelfTarget.targeted

            Column {
                anchors.centerIn: parent
                spacing: 7
                Item {
                    anchors.horizontalCenter: parent.horizontalCenter
                    width: tray.implicitWidth
                    height: tray.implicitHeight
                    SymbolImage {
                        id: tray
                        name: "tray.full"
                        size: 24
                        color: ShelfDrops.zoneBlue
                    }
                    CountBadge {
                        objectName: "shelfBadge"
                        visible: view.shelf.count > 0
                        count: view.shelf.count
                        // Over the tray's top-right corner.
                        x: tray.width - width + 14
                        y: -10
                    }
                }
                IslandLabel {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "Stockage de fichiers"
                    size: 12
                    weight: Font.DemiBold
                    color: ShelfDrops.zoneBlue
                }
            }
            FileDropTarget {
                id: shelfTarget
                anchors.fill: parent
                onFilesDropped: (urls, format, data, name) => ShelfDrops.dropOnShelf(view.model, urls, format, data, name)
            }
        }
    }
}
