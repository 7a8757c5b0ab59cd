import QtQuick

// What a screen reader is told when a transient of the island (a banner or
// wings) appears, as it is told of a desktop notification: an item with the
// notification role, the transient's title as its name and its subtitle as
// its description. It shows itself once its view is made, with its title
// known; Qt reports an item that becomes visible to the desktop's
// accessibility bus as "showing", which screen readers read aloud for a
// notification. Updates in place (a level that moves, a clock that runs)
// change its texts without showing it again, so they are not read again.
//
// It hides itself as its view is taken down. The view sits in nested
// Loaders, and a Loader that lets go of its item first detaches it from
// the scene and only then hides it; an item without a parent counts as
// visible, so without this the notice would show again, and be told
// again, once per Loader level on its way out. Hidden here, it stays
// hidden: the detaching then changes nothing.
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
    Component.onDestruction: visible = false
}
