import QtQuick
import QtQuick.Controls.Basic
import Orvo

// A pane: its sections one under the other on the window's night colour,
// scrolling when they do not fit.
Flickable {
    id: form

    default property alias sections: column.data

    clip: true
    contentWidth: width
    contentHeight: column.implicitHeight + 40
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

    Column {
        id: column
        x: 24
        y: 20
        width: form.width - 48
        spacing: 18
    }
}
