import QtQuick
import Orvo

// Draws the view of type `viewName` when the program has it, and nothing
// otherwise. The view gets `model` when it has such a property, and every
// entry of `properties`.
Item {
    id: host

    property string viewName
    property IslandModel model
    property var properties: ({})
    readonly property Item item: loader.item

    implicitWidth: loader.item ? loader.item.implicitWidth : 0
    implicitHeight: loader.item ? loader.item.implicitHeight : 0

    function apply() {
        const item = loader.item
        if (!item)
            return
        if (host.model && "model" in item)
            item.model = host.model
        for (const name in host.properties)
            item[name] = host.properties[name]
    }

    Loader {
        id: loader
        anchors.fill: parent
        sourceComponent: IslandPageViews.component(host.viewName)
        onLoaded: host.apply()
    }
    onPropertiesChanged: apply()
    onModelChanged: apply()
}
