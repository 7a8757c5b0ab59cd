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

    PaneHeader {
        pane: "island"
        text: presenter.texts.header
    }

    SettingsSection {
        header: presenter.texts.pages

        Repeater {
            model: presenter.pages

            Item {
                id: pageRow
                required property var modelData
                objectName: "page." + modelData.name
                width: parent ? parent.width : 0
                height: 40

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
                        objectName: pageRow.objectName + ".up"
                        symbol: "chevron.up"
                        tip: presenter.texts.moveUp
                        Accessible.name: presenter.texts.moveUp + " " + pageRow.modelData.title
                        enabled: pageRow.modelData.canMoveUp
                        onClicked: presenter.move(pageRow.modelData.name, -1)
                    }
                    SymbolButton {
                        objectName: pageRow.objectName + ".down"
                        symbol: "chevron.down"
                        tip: presenter.texts.moveDown
                        Accessible.name: presenter.texts.moveDown + " " + pageRow.modelData.title
                        enabled: pageRow.modelData.canMoveDown
                        onClicked: presenter.move(pageRow.modelData.name, 1)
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
                            presenter.setPageEnabled(pageRow.modelData.name, checked)
                            checked = Qt.binding(() => pageRow.modelData.enabled)
                        }
                    }
                }
            }
        }
    }

    SettingsSection {
        header: presenter.texts.dropZones
        footer: presenter.texts.dropZonesFooter

        SettingsToggleRow {
            objectName: "dropZones"
            label: presenter.texts.dropZonesToggle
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
