import QtQuick

// What a screen reader is told when a transient of the island (a banner or
// wings) appears, as it is told of a desktop notification: an item with the
// notification role, the transient's title as its name and its subtitle as
// its description. It shows itself once its view is made, with its title
// known; Qt reports an item that becomes visible to the desktop's
// accessibility bus as "showing", which screen readers read aloud for a
// notification. Updates in place (a level that moves, a clock that runs)
// change its texts without showing it again, so they are not read again.
Item {
    property string title
    property string subtitle
    property bool made: false

    anchors.fill: parent
    visible: made && title !== ""
    Accessible.role: Accessible.Notification
    Accessible.name: title
    Accessible.description: subtitle
    Component.onCompleted: Qt.callLater(() => made = true)
}
