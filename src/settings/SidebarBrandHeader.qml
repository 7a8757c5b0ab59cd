import QtQuick
import Orvo

// The brand above the sidebar's list: the blob and the word mark. Not
// interactive.
Rectangle {
    id: root

    color: Brand.nightRaised
    implicitWidth: 225
    implicitHeight: 8 + 34 + 10

    Row {
        x: 14
        y: 8
        spacing: 10

        BrandBlob {
            size: 34
            width: 34
            height: 34
        }
        BrandWordmark {
            anchors.verticalCenter: parent.verticalCenter
            size: 16
        }
    }
}
