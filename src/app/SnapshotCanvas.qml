import QtQuick
import Orvo

// The fake desktop of every capture: a warm gradient, a menu bar, and the
// island of the model's current presentation at the top centre.
Item {
    id: canvas

    required property IslandModel model

    width: 720
    height: 250

    SnapshotBackdrop {
        anchors.fill: parent
    }

    component MenuText: Text {
        font.family: Fonts.ui
        font.pixelSize: 13
        color: "white"
        textFormat: Text.PlainText
        anchors.verticalCenter: parent.verticalCenter
    }

    Item {
        id: menuBar
        width: parent.width
        height: 32

        Row {
            x: 14
            height: parent.height
            spacing: 16
            DistroLogo {
                width: 15
                height: 15
                anchors.verticalCenter: parent.verticalCenter
                color: "white"
            }
            MenuText { text: "Fichiers"; font.weight: Font.Bold }
            MenuText { text: "Fichier" }
            MenuText { text: "Édition" }
        }
        Row {
            anchors.right: parent.right
            anchors.rightMargin: 14
            height: parent.height
            spacing: 16
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: "wifi"
                size: 13
                color: "white"
            }
            MenuText { text: "lun. 16 nov.  15:25" }
        }
    }

    IslandBody {
        model: canvas.model
        anchors.top: parent.top
        anchors.horizontalCenter: parent.horizontalCenter
    }
}
