import QtQuick
import QtQuick.Controls.Basic
import Orvo

// The length of a session and of a break, the number of sessions, the
// background noise, and a run started or stopped without the island.
SettingsForm {
    id: pane

    property Services services
    property SettingsRouter router
    readonly property AppSettings settings: services ? services.settings : null

    FocusPanePresenter {
        id: presenter
        settings: pane.settings
        focus: pane.services ? pane.services.focus : null
    }

    // A labelled value with a stepper: the value at the right of the label,
    // then − and + that write the setting at each step.
    component StepperRow: SettingsRow {
        id: stepperRow

        required property int stepper
        required property FocusPanePresenter logic
        property var value: 0

        MonoDigitText {
            objectName: stepperRow.objectName + ".value"
            Accessible.role: Accessible.StaticText
            Accessible.name: stepperRow.accessibleName + " : " + text
            anchors.verticalCenter: parent.verticalCenter
            text: stepperRow.logic.valueText(stepperRow.stepper, stepperRow.value)
            color: Brand.muted
        }
        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 50
            height: 22
            radius: 6
            color: Qt.rgba(1, 1, 1, 0.1)
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.08)

            Row {
                anchors.fill: parent
                StepButton {
                    objectName: stepperRow.objectName + ".decrement"
                    text: "\u2212"
                    tip: stepperRow.logic.texts.decrement
                    Accessible.name: tip + " : " + stepperRow.accessibleName
                    Accessible.description: stepperRow.logic.valueText(stepperRow.stepper, stepperRow.value)
                    enabled: stepperRow.logic.canStep(stepperRow.stepper, stepperRow.value, -1)
                    onClicked: stepperRow.logic.step(stepperRow.stepper, -1)
                }
                Rectangle {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 1
                    height: 12
                    color: Qt.rgba(1, 1, 1, 0.14)
                }
                StepButton {
                    objectName: stepperRow.objectName + ".increment"
                    text: "+"
                    tip: stepperRow.logic.texts.increment
                    Accessible.name: tip + " : " + stepperRow.accessibleName
                    Accessible.description: stepperRow.logic.valueText(stepperRow.stepper, stepperRow.value)
                    enabled: stepperRow.logic.canStep(stepperRow.stepper, stepperRow.value, 1)
                    onClicked: stepperRow.logic.step(stepperRow.stepper, 1)
                }
            }
        }
    }

    component StepButton: AbstractButton {
        id: stepButton

        property string tip

        width: 24
        height: 22
        hoverEnabled: true
        Accessible.role: Accessible.Button
        Keys.onReturnPressed: clicked()
        Keys.onEnterPressed: clicked()
        ToolTip.visible: hovered && tip !== ""
        ToolTip.text: tip
        ToolTip.delay: 600
        background: Rectangle {
            radius: 5
            color: stepButton.down ? Qt.rgba(1, 1, 1, 0.16) : "transparent"
        }
        contentItem: Text {
            text: stepButton.text
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            font.family: Fonts.ui
            font.pixelSize: 15
            font.weight: Font.Medium
            color: stepButton.enabled ? Brand.text : Qt.rgba(1, 1, 1, 0.25)
        }
        FocusRing { radius: 6; gap: 1 }
    }

    PaneHeader {
        pane: "focus"
        text: presenter.texts.header
    }

    SettingsSection {
        header: presenter.texts.sessions

        StepperRow {
            objectName: "focusMinutes"
            label: presenter.texts.focusMinutes
            stepper: FocusPanePresenter.FocusMinutes
            logic: presenter
            value: pane.settings ? pane.settings.focusMinutes : 0
        }
        StepperRow {
            objectName: "breakMinutes"
            label: presenter.texts.breakMinutes
            stepper: FocusPanePresenter.BreakMinutes
            logic: presenter
            value: pane.settings ? pane.settings.breakMinutes : 0
        }
        StepperRow {
            objectName: "focusSessions"
            label: presenter.texts.focusSessions
            stepper: FocusPanePresenter.FocusSessions
            logic: presenter
            value: pane.settings ? pane.settings.focusSessions : 0
        }
        SettingsToggleRow {
            objectName: "focusAutoContinue"
            label: presenter.texts.focusAutoContinue
            checked: pane.settings ? pane.settings.focusAutoContinue : false
            onToggledTo: value => pane.settings.focusAutoContinue = value
        }
    }

    SettingsSection {
        header: presenter.texts.ambience

        SettingsToggleRow {
            objectName: "focusSound"
            label: presenter.texts.focusSound
            checked: pane.settings ? pane.settings.focusSound : false
            onToggledTo: presenter.toggleNoise()
        }
    }

    SettingsSection {
        Item {
            objectName: "run"
            width: parent.width
            height: 44

            Text {
                objectName: "run.text"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                Accessible.ignored: !visible
                visible: presenter.running
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.runText
                font.family: Fonts.ui
                font.pixelSize: 13
                color: Brand.muted
            }
            SettingsButton {
                objectName: "run.stop"
                visible: presenter.running
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.texts.stop
                onClicked: presenter.stop()
            }
            SettingsButton {
                id: startButton
                objectName: "run.start"
                visible: !presenter.running
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.texts.start
                onClicked: presenter.start()
                // The prominent form: filled with the tint.
                background: Rectangle {
                    radius: 6
                    color: startButton.down ? Qt.darker(Brand.violet, 1.25)
                                            : startButton.hovered ? Qt.lighter(Brand.violet, 1.1) : Brand.violet
                }
                contentItem: Text {
                    text: startButton.text
                    font: startButton.font
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
    }
}
