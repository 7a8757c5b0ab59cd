import QtQuick
import QtQuick.Controls.Basic
import Orvo

// The whole settings window: a sidebar of the panes in four groups under the
// brand header, and the selected pane beside it. The selection lives in the
// router; the pane view is rebuilt when it changes. Everything is reached
// from the keyboard: Tab goes between the list and the pane's controls.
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

        // The panes as one list in their four groups: a group's first row
        // carries the group's header (when it has one) and the gap above it.
        // The list's selection is the router's pane; Up and Down, Home and
        // End move it, Tab goes on to the pane.
        ListView {
            id: list
            objectName: "sidebar.list"
            anchors.top: brandHeader.bottom
            anchors.bottom: parent.bottom
            x: 10
            width: parent.width - 20
            clip: true
            spacing: 1
            bottomMargin: 12
            boundsBehavior: Flickable.StopAtBounds
            keyNavigationEnabled: false
            highlightFollowsCurrentItem: false
            activeFocusOnTab: true
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            readonly property var rows: {
                const result = []
                SettingsPanes.sections.forEach((section, group) => section.panes.forEach((pane, place) => {
                    result.push({
                        name: pane.name, title: pane.title, symbol: pane.symbol, color: pane.color,
                        header: place === 0 ? section.header : "", opensGroup: place === 0 && group > 0
                    })
                }))
                return result
            }
            function rowOf(name) {
                return rows.findIndex(row => row.name === name)
            }
            function select(index) {
                if (index < 0 || index >= rows.length)
                    return
                root.router.paneName = rows[index].name
                positionViewAtIndex(index, ListView.Contain)
            }

            model: rows
            currentIndex: rowOf(root.router.selectedName)
            onCurrentItemChanged: if (activeFocus && currentItem) currentItem.forceActiveFocus(Qt.OtherFocusReason)
            onActiveFocusChanged: if (activeFocus && currentItem && !currentItem.activeFocus) currentItem.forceActiveFocus(Qt.TabFocusReason)

            Accessible.role: Accessible.List
            Accessible.name: "Rubriques des réglages"

            Keys.onUpPressed: select(currentIndex < 0 ? 0 : currentIndex - 1)
            Keys.onDownPressed: select(currentIndex + 1)
            Keys.onPressed: event => {
                if (event.key === Qt.Key_Home) {
                    select(0)
                    event.accepted = true
                } else if (event.key === Qt.Key_End) {
                    select(rows.length - 1)
                    event.accepted = true
                }
            }
            // Tab leaves the list for the pane, Shift+Tab for what comes
            // before the list, wherever in the list the focus is.
            Keys.onTabPressed: {
                const next = nextItemInFocusChain(true)
                if (next)
                    next.forceActiveFocus(Qt.TabFocusReason)
            }
            Keys.onBacktabPressed: {
                const previous = nextItemInFocusChain(false)
                if (previous)
                    previous.forceActiveFocus(Qt.BacktabFocusReason)
            }

            delegate: Column {
                id: entry
                required property int index
                required property var modelData
                readonly property bool selected: root.router.selectedName === modelData.name
                objectName: "sidebar." + modelData.name
                width: list.width
                topPadding: modelData.opensGroup ? 9 : 0

                Accessible.role: Accessible.ListItem
                Accessible.name: modelData.title
                Accessible.selectable: true
                Accessible.selected: selected
                Accessible.focusable: true
                Accessible.onPressAction: list.select(index)

                Text {
                    objectName: "sidebar.header." + entry.modelData.name
                    visible: entry.modelData.header !== ""
                    text: entry.modelData.header
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                    Accessible.ignored: !visible
                    leftPadding: 8
                    bottomPadding: 3
                    font.family: Fonts.ui
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    // 0.5 of white: 5.3:1 on the raised night.
                    color: Qt.rgba(1, 1, 1, 0.5)
                }

                Rectangle {
                    id: paneRow
                    width: entry.width
                    height: 30
                    radius: 6
                    color: entry.selected ? Qt.rgba(Brand.violet.r, Brand.violet.g, Brand.violet.b, 0.38)
                                          : hover.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
                    border.width: entry.activeFocus ? 2 : 0
                    border.color: Brand.violet

                    Row {
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 8

                        SettingsIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            symbol: entry.modelData.symbol
                            color: entry.modelData.color
                            size: 20
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            width: paneRow.width - 44
                            elide: Text.ElideRight
                            text: entry.modelData.title
                            Accessible.ignored: true
                            font.family: Fonts.ui
                            font.pixelSize: 13
                            color: Brand.text
                        }
                    }

                    HoverHandler { id: hover }
                    TapHandler { onTapped: list.select(entry.index) }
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

    // Escape and the desktop's close keys (Ctrl+W) close the window, which
    // only hides it. An open pop-up menu takes Escape first.
    Shortcut {
        objectName: "closeShortcut"
        sequences: [StandardKey.Close, "Escape"]
        context: Qt.WindowShortcut
        onActivated: root.Window.window.close()
    }
}
