import QtQuick
import QtQuick.Controls.Basic
import Orvo

// Calendar access, the Google account, which calendars reach the island,
// all-day events and the reminder.
SettingsForm {
    id: pane

    property Services services
    property SettingsRouter router
    readonly property AppSettings settings: services ? services.settings : null

    CalendarPanePresenter {
        id: presenter
        settings: pane.settings
        calendar: pane.services ? pane.services.calendar : null
    }

    PaneHeader {
        pane: "calendar"
        text: presenter.texts.header
    }

    SettingsSection {
        header: presenter.texts.connection
        footer: presenter.texts.connectionFooter

        SettingsRow {
            objectName: "access"
            label: presenter.texts.access

            SettingsButton {
                objectName: "access.allow"
                visible: presenter.accessState === CalendarPanePresenter.Ask
                text: presenter.texts.allow
                Accessible.name: text + " : " + presenter.texts.access
                onClicked: presenter.requestAccess()
            }
            StatusPill {
                objectName: "access.granted"
                Accessible.name: presenter.texts.access + " : " + text
                Accessible.ignored: !visible
                visible: presenter.accessState === CalendarPanePresenter.Granted
                text: presenter.texts.accessGranted
                color: Color.systemGreenDark
            }
            SettingsButton {
                objectName: "access.openSettings"
                visible: presenter.accessState === CalendarPanePresenter.Denied
                text: presenter.texts.openSettings
                Accessible.name: text + " " + presenter.texts.access
                onClicked: presenter.openPrivacySettings()
            }
        }
        SettingsRow {
            objectName: "google"
            label: presenter.texts.google

            StatusPill {
                objectName: "google.detected"
                Accessible.name: presenter.texts.google + " : " + text
                Accessible.ignored: !visible
                visible: presenter.googleDetected
                text: presenter.texts.googleDetected
                color: Color.systemGreenDark
            }
            SettingsButton {
                objectName: "google.add"
                visible: !presenter.googleDetected
                text: presenter.texts.addGoogle
                Accessible.name: text
                Accessible.description: presenter.texts.google
                onClicked: presenter.openInternetAccounts()
            }
        }
    }

    SettingsSection {
        objectName: "calendars"
        visible: presenter.calendarsShown
        header: presenter.texts.shownCalendars

        Repeater {
            model: presenter.calendars

            SettingsRow {
                id: calendarRow
                required property int index
                required property var modelData
                objectName: "calendar" + index

                // The calendar's colour, title and account take the label's
                // place.
                Row {
                    parent: calendarRow
                    x: 12
                    anchors.verticalCenter: parent.verticalCenter
                    width: calendarRow.width - 12 - 12 - calendarSwitch.width - 16
                    spacing: 8

                    Rectangle {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 10
                        height: 10
                        radius: 5
                        color: calendarRow.modelData.color
                    }
                    Text {
                        id: calendarTitle
                        objectName: calendarRow.objectName + ".title"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - 18)
                        text: calendarRow.modelData.title
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Fonts.ui
                        font.pixelSize: 13
                        color: Brand.text
                    }
                    Text {
                        objectName: calendarRow.objectName + ".source"
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(0, Math.min(implicitWidth, parent.width - 18 - 8 - calendarTitle.width))
                        text: calendarRow.modelData.source
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Fonts.ui
                        font.pixelSize: 11
                        color: Brand.muted
                    }
                }
                SettingsSwitch {
                    id: calendarSwitch
                    objectName: calendarRow.objectName + ".switch"
                    checked: calendarRow.modelData.shown
                    Accessible.name: calendarRow.modelData.title
                    Accessible.description: calendarRow.modelData.source
                    onToggled: {
                        presenter.setCalendarShown(calendarRow.modelData.id, checked)
                        checked = Qt.binding(() => calendarRow.modelData.shown)
                    }
                }
            }
        }
    }

    SettingsSection {
        header: presenter.texts.displayAndReminders

        SettingsToggleRow {
            objectName: "allDayEvents"
            label: presenter.texts.showAllDayEvents
            checked: presenter.showAllDayEvents
            onToggledTo: value => presenter.showAllDayEvents = value
        }
        SettingsToggleRow {
            objectName: "eventReminders"
            label: presenter.texts.eventReminders
            checked: pane.settings ? pane.settings.eventReminders : false
            onToggledTo: value => pane.settings.eventReminders = value
        }
        SettingsPickerRow {
            objectName: "reminderDelay"
            label: presenter.texts.reminderMinutes
            enabled: presenter.reminderEnabled
            opacity: enabled ? 1 : 0.45
            choices: presenter.reminderChoices
            currentIndex: presenter.reminderIndex
            onChosen: index => presenter.reminderIndex = index
        }
    }
}
