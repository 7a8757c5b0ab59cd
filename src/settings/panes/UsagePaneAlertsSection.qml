import QtQuick
import Orvo

// "Alertes" of the Claude and Codex panes: the five-hour alerts and their
// step, the weekly alerts, the sound, the desktop notification and a test
// alert. The step and the weekly switch rest while alerts are off, keeping
// their values.
SettingsSection {
    id: section

    required property UsagePanePresenter presenter

    header: presenter.texts.alertsHeader

    SettingsToggleRow {
        objectName: "alerts"
        label: section.presenter.texts.alerts
        checked: section.presenter.alerts
        onToggledTo: value => section.presenter.alerts = value
    }
    SettingsPickerRow {
        objectName: "alertStep"
        label: section.presenter.texts.step
        enabled: section.presenter.alerts
        labelItem.opacity: enabled ? 1 : 0.45
        control.opacity: enabled ? 1 : 0.45
        choices: section.presenter.stepChoices
        currentIndex: section.presenter.stepIndex
        onChosen: index => section.presenter.stepIndex = index
    }
    SettingsToggleRow {
        objectName: "weeklyAlerts"
        label: section.presenter.texts.weeklyAlerts
        enabled: section.presenter.alerts
        labelItem.opacity: enabled ? 1 : 0.45
        checked: section.presenter.weeklyAlerts
        onToggledTo: value => section.presenter.weeklyAlerts = value
    }
    SettingsToggleRow {
        objectName: "alertSound"
        label: section.presenter.texts.alertSound
        checked: section.presenter.alertSound
        onToggledTo: value => section.presenter.alertSound = value
    }
    SettingsToggleRow {
        objectName: "systemNotification"
        label: section.presenter.texts.systemNotification
        checked: section.presenter.systemNotification
        onToggledTo: value => section.presenter.systemNotification = value
    }
    Item {
        width: parent.width
        height: 40

        Rectangle {
            x: 12
            width: parent.width - 12
            height: 1
            color: Qt.rgba(1, 1, 1, 0.07)
        }
        SettingsButton {
            objectName: "testAlert"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: section.presenter.texts.testAlert
            onClicked: section.presenter.testAlert()
        }
    }
}
