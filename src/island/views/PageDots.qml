import QtQuick
import Orvo

// One dot per enabled page, in the configured order: a wide white capsule for
// the selected page, small dim dots for the others. A tap selects a page.
Row {
    id: dots

    required property IslandModel model
    readonly property var pages: Services.settings.enabledPages

    spacing: 5

    Repeater {
        model: dots.pages
        Item {
            id: dot
            required property int modelData
            readonly property bool selected: modelData === dots.model.selectedPage
            objectName: "dot-" + PageCatalogue.nameOf(modelData)
            width: IslandViewRules.dotWidth(selected)
            height: dots.height

            Behavior on width {
                enabled: !RenderContext.isSnapshot
                NumberAnimation { duration: IslandMetrics.snappyDuration; easing: IslandMetrics.snappy }
            }

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width
                height: 5
                radius: 2.5
                color: Qt.rgba(1, 1, 1, dot.selected ? 0.9 : 0.28)
            }
            // The tap area reaches 4 points beyond the dot.
            MouseArea {
                anchors.fill: parent
                anchors.margins: -4
                hoverEnabled: true
                Accessible.name: tip.text
                IslandToolTip {
                    id: tip
                    text: IslandViewRules.pageTitle(dot.modelData)
                    shown: parent.containsMouse
                }
                onClicked: dots.model.choosePage(dot.modelData, 0, true)
            }
        }
    }
}
