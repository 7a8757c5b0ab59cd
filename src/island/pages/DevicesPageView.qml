import QtQuick
import Orvo

// The devices page: round gauges for the machine's battery and the
// accessories' batteries, the power status line, and capsules for the first
// two drives (with an eject button) and the first two displays. Everything
// comes from the presenter; the page holds no state.
Item {
    id: page

    DevicesPagePresenter {
        id: presenter
        power: Services.power
        devices: Services.devices
        settings: Services.settings
        permissions: Services.permissions
    }

    Column {
        objectName: "devicesColumn"
        y: 4
        width: page.width
        // 9 points between the rows, closed up when the gauges' captions,
        // the status line and the capsules would not fit the page.
        spacing: IslandViewRules.fittedSpacing(
                     9, 4,
                     gaugeRow.height + (statusLine.visible ? statusLine.height : 0)
                     + (capsuleRow.visible ? capsuleRow.height : 0),
                     (statusLine.visible ? 1 : 0) + (capsuleRow.visible ? 1 : 0), page.height - y)

        // The gauges, then the empty-state block when no accessory reports a battery.
        Row {
            id: gaugeRow
            objectName: "gaugeRow"
            spacing: 12

            Repeater {
                model: presenter.tiles
                delegate: Column {
                    id: gauge
                    required property string key
                    required property string symbol
                    required property string label
                    required property int level
                    required property bool charging
                    required property color tint
                    objectName: "gauge-" + key
                    width: 58
                    spacing: 4

                    Item {
                        width: 44
                        height: 44
                        anchors.horizontalCenter: parent.horizontalCenter
                        ProgressRing {
                            anchors.fill: parent
                            progress: gauge.level / 100
                            lineWidth: 4
                            color: gauge.tint
                            track: Color.white(0.14)
                        }
                        SymbolImage {
                            anchors.centerIn: parent
                            name: gauge.symbol
                            size: 14
                            color: "white"
                        }
                        Rectangle {
                            objectName: "chargingBadge"
                            visible: gauge.charging
                            width: bolt.implicitWidth + 6
                            height: width
                            radius: width / 2
                            color: "black"
                            x: parent.width / 2 + 15 - width / 2
                            y: parent.height / 2 - 15 - height / 2
                            SymbolImage {
                                id: bolt
                                anchors.centerIn: parent
                                name: "bolt.fill"
                                size: 8
                                color: Color.systemGreenDark
                            }
                        }
                    }
                    MonoDigitText {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: gauge.level + " %"
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    IslandLabel {
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: Math.min(implicitWidth, 58)
                        horizontalAlignment: Text.AlignHCenter
                        text: gauge.label
                        size: 9
                        weight: Font.Medium
                        color: Color.secondaryOnBlack
                    }
                }
            }

            Column {
                objectName: "emptyState"
                visible: !presenter.accessoryBattery
                topPadding: 8
                spacing: 3
                width: Math.max(0, page.width - x)
                IslandLabel {
                    width: parent.width
                    text: presenter.statusText
                    size: 12
                    weight: Font.DemiBold
                }
                Text {
                    width: parent.width
                    text: Typography.french(presenter.accessoryLine)
                    textFormat: Text.PlainText
                    font.family: Fonts.ui
                    font.pixelSize: 11
                    color: Color.secondaryOnBlack
                    wrapMode: Text.Wrap
                    maximumLineCount: 2
                    elide: Text.ElideRight
                }
            }
        }

        IslandLabel {
            id: statusLine
            objectName: "statusLine"
            visible: presenter.accessoryBattery
            width: page.width
            text: presenter.statusText
            size: 10
            weight: Font.Medium
            color: Color.secondaryOnBlack
        }

        // Drives, then displays; what does not fit is clipped.
        Item {
            id: capsuleRow
            objectName: "capsuleRow"
            visible: presenter.driveCapsules.count > 0 || presenter.displayCapsules.count > 0
                     || presenter.drivesUnavailable
            width: page.width
            height: capsules.implicitHeight
            clip: true

            Row {
                id: capsules
                spacing: 6

                // Without UDisks2 the drives are unknown: said, not left
                // out as if there were none.
                Rectangle {
                    objectName: "drivesUnavailable"
                    visible: presenter.drivesUnavailable
                    width: unavailableRow.implicitWidth + 18
                    height: unavailableRow.implicitHeight + 8
                    radius: height / 2
                    color: Color.white(0.06)
                    anchors.verticalCenter: parent ? parent.verticalCenter : undefined

                    Row {
                        id: unavailableRow
                        x: 9
                        y: 4
                        spacing: 6
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "externaldrive.fill"
                            size: 10
                            color: Color.secondaryOnBlack
                        }
                        IslandLabel {
                            objectName: "drivesUnavailable.text"
                            anchors.verticalCenter: parent.verticalCenter
                            text: "Disques indisponibles"
                            size: 11
                            weight: Font.Medium
                            color: Color.secondaryOnBlack
                            elide: Text.ElideNone
                        }
                    }
                }

                Repeater {
                    model: presenter.driveCapsules
                    delegate: Rectangle {
                        id: driveCapsule
                        required property url url
                        required property string name
                        required property string shortName
                        required property string free
                        required property string tooltip
                        objectName: "drive-" + name
                        width: driveRow.implicitWidth + 9 + 3
                        height: driveRow.implicitHeight + 4
                        radius: height / 2
                        color: Color.white(0.1)
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined

                        Row {
                            id: driveRow
                            x: 9
                            y: 2
                            spacing: 6
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "externaldrive.fill"
                                size: 10
                                color: "white"
                            }
                            IslandLabel {
                                anchors.verticalCenter: parent.verticalCenter
                                text: driveCapsule.shortName
                                size: 11
                                weight: Font.DemiBold
                                elide: Text.ElideNone
                            }
                            IslandLabel {
                                anchors.verticalCenter: parent.verticalCenter
                                text: driveCapsule.free
                                size: 10
                                color: Color.secondaryOnBlack
                                elide: Text.ElideNone
                            }
                            IslandButton {
                                objectName: "eject"
                                anchors.verticalCenter: parent.verticalCenter
                                size: 18
                                symbol: "eject.fill"
                                symbolSize: 9
                                help: driveCapsule.tooltip
                                helpDelay: 600
                                onClicked: presenter.eject(driveCapsule.url)
                            }
                        }
                    }
                }

                Repeater {
                    model: presenter.displayCapsules
                    delegate: Rectangle {
                        id: displayCapsule
                        required property string key
                        required property string shortName
                        objectName: "display-" + key
                        width: displayRow.implicitWidth + 18
                        height: displayRow.implicitHeight + 8
                        radius: height / 2
                        color: Color.white(0.1)
                        anchors.verticalCenter: parent ? parent.verticalCenter : undefined

                        Row {
                            id: displayRow
                            x: 9
                            y: 4
                            spacing: 6
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                name: "display"
                                size: 10
                                color: "white"
                            }
                            IslandLabel {
                                anchors.verticalCenter: parent.verticalCenter
                                text: displayCapsule.shortName
                                size: 11
                                weight: Font.DemiBold
                                elide: Text.ElideNone
                            }
                        }
                    }
                }
            }
        }
    }
}
