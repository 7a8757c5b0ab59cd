import QtQuick
import QtQuick.Controls.Basic
import Orvo

// A pane: its sections one under the other on the window's night colour,
// scrolling when they do not fit. A control that takes the keyboard focus
// below or above the visible part is scrolled into view.
Flickable {
    id: form

    default property alias sections: column.data

    // Scrolls the least that shows `item` whole, with a margin for its
    // focus ring; items outside the form are left alone.
    function reveal(item) {
        let inside = false
        for (let up = item; up; up = up.parent) {
            if (up === column) {
                inside = true
                break
            }
        }
        if (!inside)
            return
        const margin = 12
        const top = item.mapToItem(column, 0, 0).y + column.y - margin
        const bottom = top + item.height + 2 * margin
        const most = Math.max(0, contentHeight - height)
        if (top < contentY)
            contentY = Math.max(0, top)
        else if (bottom > contentY + height)
            contentY = Math.min(most, bottom - height)
    }

    Connections {
        target: form.Window.window
        function onActiveFocusItemChanged() {
            const item = form.Window.window ? form.Window.window.activeFocusItem : null
            if (item)
                form.reveal(item)
        }
    }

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
