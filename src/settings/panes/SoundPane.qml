import QtQuick
import QtQuick.Controls.Basic
import Orvo

// The island's two sound transients, and the quick controls of the sound
// page: the system's output and its volume.
SettingsForm {
    id: pane

    property Services services
    property SettingsRouter router
    readonly property AppSettings settings: services ? services.settings : null

    SoundPanePresenter {
        id: presenter
        audio: pane.services ? pane.services.audio : null
    }

    PaneHeader {
        pane: "sound"
        text: presenter.texts.header
    }

    SettingsSection {
        header: presenter.texts.indicators

        SettingsToggleRow {
            objectName: "volumeHUD"
            label: presenter.texts.volumeHUD
            checked: pane.settings ? pane.settings.volumeHUD : false
            onToggledTo: value => pane.settings.volumeHUD = value
        }
        SettingsToggleRow {
            objectName: "outputChangeBanner"
            label: presenter.texts.outputChangeBanner
            checked: pane.settings ? pane.settings.outputChangeBanner : false
            onToggledTo: value => pane.settings.outputChangeBanner = value
        }
    }

    SettingsSection {
        header: presenter.texts.output

        SettingsRow {
            id: outputRow
            objectName: "output"
            label: presenter.texts.outputPicker

            // A pop-up menu of the outputs, each with its symbol; no choice
            // is shown while there is no default output.
            ComboBox {
                id: box
                objectName: "output.picker"
                anchors.verticalCenter: parent.verticalCenter
                model: presenter.outputs
                textRole: "name"
                valueRole: "outputId"
                currentIndex: presenter.outputIndex
                // No sound server (or one without outputs): nothing to choose.
                enabled: presenter.outputs.count > 0
                implicitWidth: Math.min(outputRow.width * 0.55,
                                        Math.max(180, Math.max(0, ...presenter.outputNames.map(name => metrics.advanceWidth(name)))
                                                      + 10 + 14 + 6 + rightPadding + 10))
                implicitHeight: 26
                font.family: Fonts.ui
                font.pixelSize: 13
                Accessible.name: outputRow.accessibleName
                Accessible.description: currentIndex >= 0 ? currentText : ""
                palette.buttonText: Brand.text
                palette.text: Brand.text
                palette.windowText: Brand.text
                palette.base: Brand.nightRaised
                palette.window: Brand.nightRaised
                palette.highlight: SettingsMenuStyle.highlight
                palette.highlightedText: "white"
                palette.dark: Brand.text

                FontMetrics {
                    id: metrics
                    font: box.font
                }

                background: Rectangle {
                    radius: 6
                    color: box.pressed ? Qt.rgba(1, 1, 1, 0.16) : Qt.rgba(1, 1, 1, 0.1)
                    border.width: 1
                    border.color: Qt.rgba(1, 1, 1, 0.08)
                }
                contentItem: Item {
                    Text {
                        objectName: "output.unavailable"
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        visible: presenter.outputs.count === 0
                        text: presenter.texts.unavailable
                        font: box.font
                        color: SettingsMenuStyle.disabledText
                    }
                    Row {
                        x: 10
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - 14
                        spacing: 6
                        visible: box.currentIndex >= 0

                        SymbolImage {
                            objectName: "output.symbol"
                            anchors.verticalCenter: parent.verticalCenter
                            name: box.currentIndex >= 0 ? presenter.currentSymbol : ""
                            size: 14
                            color: Brand.text
                        }
                        Text {
                            objectName: "output.text"
                            anchors.verticalCenter: parent.verticalCenter
                            width: parent.width - 20
                            text: box.currentIndex >= 0 ? box.currentText : ""
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            font: box.font
                            color: Brand.text
                        }
                    }
                }
                delegate: ItemDelegate {
                    id: choice
                    required property int index
                    required property string name
                    required property string symbol
                    objectName: "output.choice" + index
                    width: box.popup.width - box.popup.leftPadding - box.popup.rightPadding
                    height: 28
                    highlighted: box.highlightedIndex === index
                    background: Rectangle {
                        radius: 4
                        objectName: choice.objectName + ".background"
                        color: choice.highlighted ? SettingsMenuStyle.highlight : "transparent"
                    }
                    contentItem: Row {
                        spacing: 6
                        leftPadding: 2
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: choice.symbol
                            size: 14
                            color: choice.highlighted ? SettingsMenuStyle.highlightedText : SettingsMenuStyle.text
                        }
                        Text {
                            objectName: choice.objectName + ".text"
                            anchors.verticalCenter: parent.verticalCenter
                            text: choice.name
                            textFormat: Text.PlainText
                            font.family: Fonts.ui
                            font.pixelSize: 13
                            font.weight: choice.index === presenter.outputIndex ? Font.DemiBold : Font.Normal
                            color: choice.highlighted ? SettingsMenuStyle.highlightedText : SettingsMenuStyle.text
                        }
                    }
                }
                popup.background: Rectangle {
                    objectName: "output.picker.popup.background"
                    radius: 6
                    color: SettingsMenuStyle.background
                    border.width: 1
                    border.color: SettingsMenuStyle.rim
                }
                // The id of the row picked, not its place: the list may have
                // changed since it was drawn.
                onActivated: index => {
                    presenter.chooseOutput(valueAt(index))
                    currentIndex = Qt.binding(() => presenter.outputIndex)
                }
                FocusRing {}
            }
        }
        SettingsSliderRow {
            objectName: "volume"
            label: presenter.texts.volume
            from: 0
            to: 1
            value: presenter.volume
            valueText: presenter.volumeText
            sliderEnabled: presenter.canSetVolume
            // No output, no level: the row goes rather than show one.
            visible: presenter.outputs.count > 0
            onMoved: value => presenter.setVolume(value)
        }
    }

    SettingsSection {
        Text {
            objectName: "note"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            width: parent.width
            leftPadding: 12
            rightPadding: 12
            topPadding: 10
            bottomPadding: 10
            text: Typography.french(presenter.texts.note)
            wrapMode: Text.Wrap
            font.family: Fonts.ui
            font.pixelSize: 11
            color: Brand.muted
        }
    }
}
