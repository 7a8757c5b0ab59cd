import QtQuick
import Orvo

// Takes drops of files or data on its parent's area; `targeted` follows the
// drag while it is over it. `filesDropped` carries what the shelf needs of the
// drop. In snapshot mode nothing can be dropped.
DropArea {
    id: target

    readonly property bool targeted: containsDrag
    signal filesDropped(var urls, string format, var data, string suggestedName)

    enabled: !RenderContext.isSnapshot
    keys: []

    onEntered: (drag) => drag.accept(Qt.CopyAction)
    onDropped: (drop) => {
        // A file wins; web addresses alone (a browser's image) fall to the
        // data the drag carries.
        const hasFile = drop.urls.some((url) => url.toString().startsWith("file:"))
        const format = hasFile ? "" : ShelfDrops.dataFormat(drop.formats)
        const data = format !== "" ? drop.getDataAsArrayBuffer(format) : new ArrayBuffer(0)
        const name = drop.formats.indexOf("application/x-kde-suggestedfilename") >= 0
                ? drop.getDataAsString("application/x-kde-suggestedfilename") : ""
        drop.accept(Qt.CopyAction)
        target.filesDropped(drop.urls, format, data, name)
    }
}
