import QtQuick
import Orvo

// The shelf page: the newest five files as tiles (newest first) with "+N"
// for the others, the number of files, and buttons to send everything to
// the phone and to empty the shelf; an invitation to drop files when the
// shelf is empty. Files can be dropped on the page itself.
Item {
    id: page

    property IslandModel model
    readonly property ShelfService shelf: Services.shelf
    readonly property bool targeted: pageTarget.targeted

    ShelfPagePresenter {
        id: pagePresenter
        shelf: page.shelf
    }

    // Empty state: the dashed invitation.
    Item {
        id: emptyState
        objectName: "emptyState"
        visible: pagePresenter.isEmpty
        anchors.fill: parent
        anchors.topMargin: 6
        anchors.bottomMargin: 6

        ZoneCardShape {
            anchors.fill: parent
            radius: 16
            fillColor: Qt.alpha(ShelfDrops.zoneBlue, page.targeted ? 0.2 : 0.07)
            strokeColor: Qt.alpha(ShelfDrops.zoneBlue, 0.5)
            strokeWidth: 1.5
            dashed: true
        }
        Column {
            anchors.centerIn: parent
            width: parent.width - 24
            spacing: 6
            SymbolImage {
                anchors.horizontalCenter: parent.horizontalCenter
                name: "tray.and.arrow.down.fill"
                size: 22
                color: ShelfDrops.zoneBlue
            }
            IslandLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Déposez des fichiers ici"
                size: 12
                weight: Font.DemiBold
                color: ShelfDrops.zoneBlue
            }
            IslandLabel {
                anchors.horizontalCenter: parent.horizontalCenter
                width: Math.min(implicitWidth, parent.width)
                horizontalAlignment: Text.AlignHCenter
                text: "ou faites-les glisser vers l'encoche depuis n'importe quelle app"
                size: 10
                color: Color.secondaryOnBlack
            }
        }
    }

    // The list: tiles, then the footer.
    Column {
        id: list
        objectName: "shelfList"
        visible: !pagePresenter.isEmpty
        anchors.fill: parent
        anchors.topMargin: 4
        spacing: 8

        Row {
            id: tiles
            // 8 points between tiles, less when five tiles and "+N" would
            // not fit the page.
            spacing: Math.max(2, Math.min(8, (list.width - 40 - pagePresenter.tiles.count * 74)
                                              / Math.max(1, pagePresenter.tiles.count)))
            Repeater {
                model: pagePresenter.tiles
                delegate: ShelfItemView {
                    presenter: pagePresenter
                    islandModel: page.model
                    shelf: page.shelf
                }
            }
            IslandLabel {
                objectName: "moreText"
                visible: pagePresenter.moreText !== ""
                width: 40
                height: 46
                horizontalAlignment: Text.AlignHCenter
                text: pagePresenter.moreText
                size: 12
                weight: Font.DemiBold
                color: Color.secondaryOnBlack
            }
        }

        Item {
            width: list.width
            height: footer.implicitHeight
            IslandLabel {
                id: countLabel
                objectName: "countText"
                anchors.verticalCenter: parent.verticalCenter
                // A status (a file refused, the device files go to) stands
                // in for the count while it lasts.
                text: page.shelf && page.shelf.status !== "" ? page.shelf.status : pagePresenter.countText
                width: Math.min(implicitWidth, footer.x - 8)
                elide: Text.ElideMiddle
                size: 11
                weight: Font.Medium
                color: Color.secondaryOnBlack
            }
            Row {
                id: footer
                anchors.right: parent.right
                spacing: 8
                IslandCapsuleButton {
                    objectName: "shareAllButton"
                    text: "KDE Connect"
                    onClicked: pagePresenter.shareAll()
                }
                IslandCapsuleButton {
                    objectName: "clearButton"
                    text: "Vider"
                    onClicked: pagePresenter.clear()
                }
            }
        }
    }

    FileDropTarget {
        id: pageTarget
        anchors.fill: parent
        enabled: !deviceSheet.visible && !RenderContext.isSnapshot
        onFilesDropped: (urls, format, data, name) => ShelfDrops.dropOnPage(page.shelf, urls, format, data, name)
    }

    // The sharing sheet: with several reachable devices, the user picks the
    // one that receives the files.
    Rectangle {
        id: deviceSheet
        objectName: "deviceSheet"
        visible: page.shelf !== null && page.shelf.shareDevices.length > 1
        anchors.fill: parent
        radius: 16
        color: Qt.rgba(0.08, 0.08, 0.09, 0.97)
        border.color: Qt.alpha(ShelfDrops.zoneBlue, 0.5)
        border.width: 1

        // Clicks stay on the sheet.
        MouseArea {
            anchors.fill: parent
        }
        Column {
            anchors.centerIn: parent
            width: parent.width - 24
            spacing: 8
            IslandLabel {
                objectName: "deviceSheetTitle"
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Envoyer avec KDE Connect vers…"
                size: 12
                weight: Font.DemiBold
                color: ShelfDrops.zoneBlue
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 8
                Repeater {
                    model: page.shelf ? page.shelf.shareDevices : []
                    delegate: IslandCapsuleButton {
                        required property var modelData
                        objectName: "device_" + modelData.id
                        text: modelData.name
                        prominent: true
                        onClicked: page.shelf.shareTo(modelData.id)
                    }
                }
                IslandCapsuleButton {
                    objectName: "cancelShareButton"
                    text: "Annuler"
                    onClicked: page.shelf.cancelShare()
                }
            }
        }
    }
}
