import QtQuick
import QtQuick.Controls.Basic
import Orvo

// Which power and device events reach the island, and what is attached now:
// the battery, the accessories, the drives (with eject) and the displays.
SettingsForm {
    id: pane

    property Services services
    property SettingsRouter router
    readonly property AppSettings settings: services ? services.settings : null

    DevicesPanePresenter {
        id: presenter
        devices: pane.services ? pane.services.devices : null
        power: pane.services ? pane.services.power : null
    }

    // A device: its symbol in a 22-point frame (so the names line up), its
    // name, and at the trailing edge a value and whatever the row adds.
    component DeviceRow: Item {
        id: deviceRow

        property string symbol
        property string name
        property string value
        default property alias trailing: extras.data

        width: parent ? parent.width : 0
        implicitHeight: 40
        Accessible.role: Accessible.StaticText
        Accessible.name: value !== "" ? name + " : " + value : name

        Rectangle {
            visible: deviceRow.y > 0
            x: 12
            width: deviceRow.width - 12
            height: 1
            color: Qt.rgba(1, 1, 1, 0.07)
        }
        Item {
            id: symbolFrame
            x: 12
            width: 22
            height: parent.height

            SymbolImage {
                anchors.centerIn: parent
                name: deviceRow.symbol
                size: 15
                color: Brand.violet
            }
        }
        Text {
            id: nameText
            objectName: deviceRow.objectName + ".name"
            x: symbolFrame.x + symbolFrame.width + 8
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, Math.max(60, trailingRow.x - x - 12))
            text: deviceRow.name
            textFormat: Text.PlainText
            elide: Text.ElideRight
            font.family: Fonts.ui
            font.pixelSize: 13
            color: Brand.text
        }
        Row {
            id: trailingRow
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8

            Text {
                objectName: deviceRow.objectName + ".value"
                visible: deviceRow.value !== ""
                anchors.verticalCenter: parent.verticalCenter
                text: deviceRow.value
                textFormat: Text.PlainText
                font.family: Fonts.ui
                font.pixelSize: 13
                color: Brand.muted
            }
            Row {
                id: extras
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8
            }
        }
    }

    PaneHeader {
        pane: "devices"
        text: presenter.texts.header
    }

    SettingsSection {
        header: presenter.texts.battery

        SettingsRow {
            objectName: "powerState"
            label: presenter.texts.state

            Text {
                objectName: "powerState.value"
                Accessible.role: Accessible.StaticText
                Accessible.name: presenter.texts.state + " : " + text
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.stateText
                font.family: Fonts.ui
                font.pixelSize: 13
                color: Brand.muted
            }
        }
        SettingsToggleRow {
            objectName: "chargingBanner"
            label: presenter.texts.chargingBanner
            checked: pane.settings ? pane.settings.chargingBanner : false
            onToggledTo: value => pane.settings.chargingBanner = value
        }
        SettingsToggleRow {
            objectName: "lowBatteryAlerts"
            label: presenter.texts.lowBatteryAlerts
            checked: pane.settings ? pane.settings.lowBatteryAlerts : false
            onToggledTo: value => pane.settings.lowBatteryAlerts = value
        }
    }

    SettingsSection {
        header: presenter.texts.accessories

        SettingsToggleRow {
            objectName: "deviceBanners"
            label: presenter.texts.deviceBanners
            checked: pane.settings ? pane.settings.deviceBanners : false
            onToggledTo: value => pane.settings.deviceBanners = value
        }
        Item {
            objectName: "noAccessory"
            visible: presenter.peripherals.count === 0
            width: parent.width
            height: 40

            Rectangle {
                x: 12
                width: parent.width - 12
                height: 1
                color: Qt.rgba(1, 1, 1, 0.07)
            }
            Text {
                objectName: "noAccessory.text"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                // Without BlueZ nothing is known of accessories.
                text: pane.services && pane.services.permissions
                      && pane.services.permissions.bluetooth === PermissionsCenter.Unavailable
                      ? presenter.texts.noBluetooth : presenter.texts.noAccessory
                font.family: Fonts.ui
                font.pixelSize: 13
                color: Brand.muted
            }
        }
        Repeater {
            model: presenter.peripherals

            DeviceRow {
                required property int index
                required symbol
                required name
                required value
                objectName: "peripheral" + index
            }
        }
    }

    SettingsSection {
        header: presenter.texts.external

        SettingsToggleRow {
            objectName: "showDrives"
            label: presenter.texts.showDrives
            checked: pane.settings ? pane.settings.showDrives : false
            onToggledTo: value => pane.settings.showDrives = value
        }
        SettingsToggleRow {
            objectName: "showDisplays"
            label: presenter.texts.showDisplays
            checked: pane.settings ? pane.settings.showDisplays : false
            onToggledTo: value => pane.settings.showDisplays = value
        }
        Item {
            objectName: "noDrives"
            // Without UDisks2 the drives are unknown: said, not left out as
            // if there were none.
            visible: pane.services !== null && pane.services.devices !== null
                     && !pane.services.devices.drivesAvailable
            width: parent.width
            height: 40

            Rectangle {
                x: 12
                width: parent.width - 12
                height: 1
                color: Qt.rgba(1, 1, 1, 0.07)
            }
            Text {
                objectName: "noDrives.text"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.texts.noDrives
                font.family: Fonts.ui
                font.pixelSize: 13
                color: Brand.muted
            }
        }
        Repeater {
            model: presenter.drives

            DeviceRow {
                id: driveRow
                required property int index
                required name
                required value
                required property url url
                objectName: "drive" + index
                symbol: "externaldrive.fill"

                SettingsButton {
                    objectName: driveRow.objectName + ".eject"
                    anchors.verticalCenter: parent.verticalCenter
                    small: true
                    text: presenter.texts.eject
                    Accessible.name: presenter.texts.eject + " " + driveRow.name
                    onClicked: presenter.eject(driveRow.url)
                }
            }
        }
        Repeater {
            model: presenter.displays

            DeviceRow {
                required property int index
                required name
                objectName: "display" + index
                symbol: "display"
            }
        }
    }
}
