import QtQuick
import QtQuick.Controls.Basic
import Orvo

// The open list of a picker in the settings window's dark style: a raised
// dark card with a thin light rim, the choices listed in it.
Popup {
    id: popup

    property alias model: list.model
    property alias currentIndex: list.currentIndex

    padding: 4
    implicitHeight: Math.min(contentItem.implicitHeight + topPadding + bottomPadding, 360)

    contentItem: ListView {
        id: list
        clip: true
        implicitHeight: contentHeight
        highlightMoveDuration: 0
        boundsBehavior: Flickable.StopAtBounds
        ScrollIndicator.vertical: ScrollIndicator {}
    }

    background: Rectangle {
        objectName: popup.objectName + ".background"
        radius: 7
        color: SettingsMenuStyle.background
        border.width: 1
        border.color: SettingsMenuStyle.rim
    }
}
