import QtQuick
import QtQuick.Controls.Basic
import Orvo

// The whole settings window: a sidebar of the panes in four groups under the
// brand header, and the selected pane beside it. The selection lives in the
// router; the pane view is rebuilt when it changes.
Rectangle {
    id: root

    required property SettingsRouter router
    required property Services services

    color: Brand.night
    implicitWidth: 800
    implicitHeight: 580

    Rectangle {
        id: sidebar
        objectName: "sidebar"
        // 225 points, never narrower than 210 nor wider than 270.
        width: Math.max(210, Math.min(270, 225))
        height: parent.height
        color: Brand.nightRaised

        SidebarBrandHeader {
            id: brandHeader
            objectName: "brandHeader"
            width: parent.width
            z: 1
        }

        Flickable {
            id: list
            anchors.top: brandHeader.bottom
            anchors.bottom: parent.bottom
            width: parent.width
            clip: true
            contentHeight: groups.implicitHeight + 12
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            Column {
                id: groups
                x: 10
                width: parent.width - 20
                spacing: 10

                Repeater {
                    model: SettingsPanes.sections

                    Column {
                        id: group
                        required property var modelData
                        width: groups.width
                        spacing: 1

                        Text {
                            visible: group.modelData.header !== ""
                            text: group.modelData.header
                            leftPadding: 8
                            bottomPadding: 3
                            font.family: Fonts.ui
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                            color: Qt.rgba(1, 1, 1, 0.42)
                        }

                        Repeater {
                            model: group.modelData.panes

                            Rectangle {
                                id: paneRow
                                required property var modelData
                                readonly property bool selected: root.router.selectedName === modelData.name
                                objectName: "sidebar." + modelData.name
                                width: group.width
                                height: 30
                                radius: 6
                                color: selected ? Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.38)
                                                : hover.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"

                                Row {
                                    x: 8
                                    anchors.verticalCenter: parent.verticalCenter
                                    spacing: 8

                                    SettingsIcon {
                                        anchors.verticalCenter: parent.verticalCenter
                                        symbol: paneRow.modelData.symbol
                                        color: paneRow.modelData.color
                                        size: 20
                                    }
                                    Text {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: paneRow.width - 44
                                        elide: Text.ElideRight
                                        text: paneRow.modelData.title
                                        font.family: Fonts.ui
                                        font.pixelSize: 13
                                        color: Brand.text
                                    }
                                }

                                HoverHandler { id: hover }
                                TapHandler { onTapped: root.router.paneName = paneRow.modelData.name }
                            }
                        }
                    }
                }
            }
        }
    }

    // The title bar of the detail column: the shown pane's title.
    Rectangle {
        id: toolbar
        x: sidebar.width
        width: parent.width - sidebar.width
        height: 38
        color: Brand.night

        Text {
            objectName: "navigationTitle"
            x: 24
            anchors.verticalCenter: parent.verticalCenter
            text: root.router.title
            font.family: Fonts.ui
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: Brand.text
        }
        Rectangle {
            anchors.bottom: parent.bottom
            width: parent.width
            height: 1
            color: Qt.rgba(1, 1, 1, 0.06)
        }
    }

    Loader {
        id: detail
        objectName: "detail"
        x: sidebar.width
        y: toolbar.height
        width: parent.width - sidebar.width
        height: parent.height - toolbar.height

        function reload() {
            setSource(root.router.paneSource, { services: root.services, router: root.router })
        }
        Component.onCompleted: reload()
        onStatusChanged: if (status === Loader.Error) console.warn("settings pane failed to load:", source)
    }

    Connections {
        target: root.router
        function onPaneChanged() { detail.reload() }
    }
}
