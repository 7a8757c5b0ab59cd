import QtQuick
import QtQuick.Controls.Basic
import Orvo

// Which island pages exist, their order, the preview beside the notch and
// the drop zones.
SettingsForm {
    id: pane

    property Services services
    property SettingsRouter router
    readonly property AppSettings settings: services ? services.settings : null

    IslandPanePresenter {
        id: presenter
        settings: pane.settings
        shelf: pane.services ? pane.services.shelf : null
    }

    // Moving or switching a page makes the rows again, which would drop the
    // keyboard focus: it goes back to the same control of the same page's
    // row, or to its other arrow when the page has reached an end.
    function keepFocus(page, control) {
        Qt.callLater(() => {
            for (let i = 0; i < pagesRepeater.count; ++i) {
                const row = pagesRepeater.itemAt(i)
                if (row && row.modelData.name === page) {
                    row.takeFocus(control)
                    return
                }
            }
        })
    }

    PaneHeader {
        pane: "island"
        text: presenter.texts.header
    }

    SettingsSection {
        header: presenter.texts.pages

        Repeater {
            id: pagesRepeater
            model: presenter.pages

            Item {
                id: pageRow
                required property var modelData
                objectName: "page." + modelData.name
                width: parent ? parent.width : 0
                height: 40

                // `control`: "up", "down" or "switch".
                function takeFocus(control) {
                    const order = control === "up" ? [upButton, downButton, pageSwitch]
                                : control === "down" ? [downButton, upButton, pageSwitch]
                                : [pageSwitch]
                    const first = order.find(c => c.enabled)
                    if (first)
                        first.forceActiveFocus(Qt.TabFocusReason)
                }
                function used(control) {
                    if (control.activeFocus)
                        pane.keepFocus(modelData.name, control === upButton ? "up" : control === downButton ? "down" : "switch")
                }

                Rectangle {
                    visible: pageRow.y > 0
                    x: 12
                    width: pageRow.width - 12
                    height: 1
                    color: Qt.rgba(1, 1, 1, 0.07)
                }

                Row {
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10

                    SettingsIcon {
                        anchors.verticalCenter: parent.verticalCenter
                        symbol: pageRow.modelData.symbol
                        color: pageRow.modelData.color
                        size: 22
                    }
                    Text {
                        objectName: pageRow.objectName + ".title"
                        anchors.verticalCenter: parent.verticalCenter
                        text: pageRow.modelData.title
                        font.family: Fonts.ui
                        font.pixelSize: 13
                        color: Brand.text
                    }
                }

                Row {
                    anchors.right: parent.right
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    SymbolButton {
                        id: upButton
                        objectName: pageRow.objectName + ".up"
                        symbol: "chevron.up"
                        tip: presenter.texts.moveUp
                        Accessible.name: presenter.texts.moveUp + " " + pageRow.modelData.title
                        enabled: pageRow.modelData.canMoveUp
                        onClicked: {
                            pageRow.used(upButton)
                            presenter.move(pageRow.modelData.name, -1)
                        }
                    }
                    SymbolButton {
                        id: downButton
                        objectName: pageRow.objectName + ".down"
                        symbol: "chevron.down"
                        tip: presenter.texts.moveDown
                        Accessible.name: presenter.texts.moveDown + " " + pageRow.modelData.title
                        enabled: pageRow.modelData.canMoveDown
                        onClicked: {
                            pageRow.used(downButton)
                            presenter.move(pageRow.modelData.name, 1)
                        }
                    }
                    Item { width: 6; height: 1 }
                    SettingsSwitch {
                        id: pageSwitch
                        objectName: pageRow.objectName + ".switch"
                        anchors.verticalCenter: parent.verticalCenter
                        small: true
                        checked: pageRow.modelData.enabled
                        Accessible.name: pageRow.modelData.title
                        onToggled: {
                            pageRow.used(pageSwitch)
                            presenter.setPageEnabled(pageRow.modelData.name, checked)
                            checked = Qt.binding(() => pageRow.modelData.enabled)
                        }
                    }
                }
            }
        }
    }

    SettingsSection {
        header: presenter.texts.dropZonesHeader
        footer: presenter.texts.dropZonesFooter

        SettingsToggleRow {
            objectName: "dropZones"
            label: presenter.texts.dropZones
            checked: pane.settings ? pane.settings.dropZones : false
            onToggledTo: value => pane.settings.dropZones = value
        }
        SettingsRow {
            objectName: "shelf"
            label: presenter.texts.shelf

            Text {
                objectName: "shelf.text"
                Accessible.role: Accessible.StaticText
                Accessible.name: presenter.texts.shelf + " : " + text
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.shelfText
                font.family: Fonts.ui
                font.pixelSize: 13
                color: Brand.muted
            }
            SettingsButton {
                objectName: "shelf.clear"
                anchors.verticalCenter: parent.verticalCenter
                visible: presenter.shelfClearable
                small: true
                text: presenter.texts.clearShelf
                Accessible.name: presenter.texts.clearShelf + " " + presenter.texts.shelf.toLowerCase()
                onClicked: presenter.clearShelf()
            }
        }
    }

    SettingsSection {
        header: presenter.texts.preview

        SettingsPickerRow {
            objectName: "previewPage"
            label: presenter.texts.previewPicker
            choices: presenter.previewChoices
            currentIndex: presenter.previewIndex
            onChosen: index => presenter.previewIndex = index
        }
        SettingsToggleRow {
            objectName: "compactActivities"
            label: presenter.texts.compactActivities
            checked: pane.settings ? pane.settings.compactActivities : false
            onToggledTo: value => pane.settings.compactActivities = value
        }
        SettingsToggleRow {
            objectName: "showPausedCompact"
            label: presenter.texts.showPausedCompact
            checked: pane.settings ? pane.settings.showPausedCompact : false
            onToggledTo: value => pane.settings.showPausedCompact = value
        }
    }
}
