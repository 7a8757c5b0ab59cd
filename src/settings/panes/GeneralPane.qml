import QtQuick
import QtQuick.Controls.Basic
import Orvo

// How the island opens, where it lives, the login item, the gestures.
SettingsForm {
    id: pane

    property Services services
    property SettingsRouter router
    readonly property AppSettings settings: services ? services.settings : null

    GeneralPanePresenter {
        id: presenter
        settings: pane.settings
    }

    PaneHeader {
        pane: "general"
        text: presenter.texts.header
    }

    SettingsSection {
        header: presenter.texts.opening

        SettingsSegmentedRow {
            objectName: "openMode"
            label: presenter.texts.openMode
            choices: presenter.openModeChoices
            currentIndex: presenter.openModeIndex
            onChosen: index => presenter.openModeIndex = index
        }
        SettingsRow {
            objectName: "hoverDelay"
            visible: presenter.delayShown
            label: presenter.texts.hoverDelay

            Slider {
                id: delaySlider
                objectName: "hoverDelay.slider"
                anchors.verticalCenter: parent.verticalCenter
                width: 170
                from: presenter.delayMinimum
                to: presenter.delayMaximum
                stepSize: presenter.delayStep
                snapMode: Slider.SnapAlways
                value: presenter.hoverDelay
                // The range under the names assistive technologies read, and
                // the value as it is said in French.
                readonly property real minimumValue: from
                readonly property real maximumValue: to
                Accessible.name: Typography.french(presenter.texts.hoverDelay)
                Accessible.description: presenter.delayText.replace(".", ",")
                onMoved: {
                    presenter.hoverDelay = value
                    value = Qt.binding(() => presenter.hoverDelay)
                }
                background: Rectangle {
                    x: delaySlider.leftPadding
                    y: delaySlider.topPadding + delaySlider.availableHeight / 2 - height / 2
                    width: delaySlider.availableWidth
                    height: 4
                    radius: 2
                    color: Qt.rgba(1, 1, 1, 0.16)
                    Rectangle {
                        width: delaySlider.visualPosition * parent.width
                        height: parent.height
                        radius: 2
                        color: Brand.violet
                    }
                }
                handle: Rectangle {
                    x: delaySlider.leftPadding + delaySlider.visualPosition * (delaySlider.availableWidth - width)
                    y: delaySlider.topPadding + delaySlider.availableHeight / 2 - height / 2
                    width: 16
                    height: 16
                    radius: 8
                    color: delaySlider.pressed ? "#e6e6e6" : "white"
                }
                FocusRing {}
            }
            // 48 points, trailing-aligned: the slider stays put as the
            // number changes.
            Item {
                anchors.verticalCenter: parent.verticalCenter
                width: 48
                height: delayValue.implicitHeight

                MonoDigitText {
                    id: delayValue
                    objectName: "hoverDelay.value"
                    anchors.right: parent.right
                    text: presenter.delayText
                    color: Brand.muted
                }
            }
        }
        SettingsToggleRow {
            objectName: "collapseOnLeave"
            label: presenter.texts.collapseOnLeave
            checked: pane.settings ? pane.settings.collapseOnLeave : false
            onToggledTo: value => pane.settings.collapseOnLeave = value
        }
        SettingsToggleRow {
            objectName: "haptics"
            label: presenter.texts.haptics
            checked: pane.settings ? pane.settings.haptics : false
            enabled: false // no haptic device on this desktop
            onToggledTo: value => pane.settings.haptics = value
        }
    }

    SettingsSection {
        header: presenter.texts.appearance

        SettingsPickerRow {
            objectName: "display"
            label: presenter.texts.display
            choices: presenter.displayChoices
            currentIndex: presenter.displayIndex
            onChosen: index => presenter.displayIndex = index
        }
        SettingsToggleRow {
            objectName: "compactActivities"
            label: presenter.texts.compactActivities
            checked: pane.settings ? pane.settings.compactActivities : false
            onToggledTo: value => pane.settings.compactActivities = value
        }
        SettingsToggleRow {
            objectName: "musicPriority"
            label: presenter.texts.musicPriority
            checked: pane.settings ? pane.settings.musicPriority : false
            onToggledTo: value => pane.settings.musicPriority = value
        }
        SettingsToggleRow {
            objectName: "showMenuBarIcon"
            label: presenter.texts.showMenuBarIcon
            checked: pane.settings ? pane.settings.showMenuBarIcon : false
            onToggledTo: value => pane.settings.showMenuBarIcon = value
        }
    }

    SettingsSection {
        header: presenter.texts.system

        SettingsToggleRow {
            objectName: "launchAtLogin"
            label: presenter.texts.launchAtLogin
            checked: pane.settings ? pane.settings.launchAtLogin : false
            onToggledTo: value => pane.settings.launchAtLogin = value
        }
    }

    SettingsSection {
        header: presenter.texts.gestures

        Repeater {
            model: presenter.gestures

            InfoRow {
                required property int index
                required property var modelData
                objectName: "gesture" + index
                symbol: modelData.symbol
                title: modelData.title
                detail: modelData.detail
            }
        }
    }
}
