import QtQuick
import Orvo

// Slack's icon at `size`: the application's own icon, or a purple tile with
// two speech bubbles when there is none.
Item {
    id: view

    property real size: 28
    readonly property SlackService slack: Services.slack

    implicitWidth: size
    implicitHeight: size
    width: size
    height: size

    ArtworkView {
        objectName: "slackIcon"
        anchors.fill: parent
        visible: view.slack.hasIcon
        image: view.slack.icon
        size: view.size
        radius: 0
    }
    Rectangle {
        objectName: "slackFallback"
        anchors.fill: parent
        visible: !view.slack.hasIcon
        radius: 0.24 * view.size
        color: Qt.rgba(74 / 255, 21 / 255, 75 / 255, 1)
        SymbolImage {
            anchors.centerIn: parent
            name: "bubble.left.and.bubble.right.fill"
            size: 0.45 * view.size
            color: "white"
        }
    }
}
