import QtQuick
import Orvo

// Slack's state and badge, its island switches, and the way to let Orvo
// keep and read the texts of Slack's notifications.
SettingsForm {
    id: pane

    property Services services
    property SettingsRouter router

    SlackPanePresenter {
        id: presenter
        settings: pane.services ? pane.services.settings : null
        slack: pane.services ? pane.services.slack : null
        permissions: pane.services ? pane.services.permissions : null
    }

    Component.onCompleted: presenter.appeared()

    PaneHeader {
        pane: "slack"
        text: presenter.texts.header
    }

    SettingsSection {
        header: presenter.texts.state

        SettingsRow {
            objectName: "app"
            label: presenter.texts.app

            StatusPill {
                objectName: "app.pill"
                Accessible.name: presenter.texts.app + " : " + text
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.appPill.text
                color: presenter.appPill.color
            }
        }
        SettingsRow {
            objectName: "unread"
            label: presenter.texts.unread

            Text {
                objectName: "unread.value"
                Accessible.role: Accessible.StaticText
                Accessible.name: presenter.texts.unread + " : " + text
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.unreadText
                textFormat: Text.PlainText
                font.family: Fonts.ui
                font.pixelSize: 13
                color: Brand.muted
            }
        }
    }

    SettingsSection {
        header: presenter.texts.island

        SettingsToggleRow {
            objectName: "slackEnabled"
            label: presenter.texts.slackEnabled
            checked: presenter.enabled
            onToggledTo: value => presenter.enabled = value
        }
        SettingsToggleRow {
            objectName: "slackBanners"
            label: presenter.texts.slackBanners
            enabled: presenter.enabled
            labelItem.opacity: enabled ? 1 : 0.45
            checked: presenter.banners
            onToggledTo: value => presenter.banners = value
        }
        SettingsToggleRow {
            objectName: "slackContent"
            label: presenter.texts.slackContent
            enabled: presenter.enabled
            labelItem.opacity: enabled ? 1 : 0.45
            checked: presenter.content
            onToggledTo: value => presenter.content = value
        }
        SettingsToggleRow {
            objectName: "slackHidePreview"
            label: presenter.texts.slackHidePreview
            enabled: presenter.enabled
            labelItem.opacity: enabled ? 1 : 0.45
            checked: presenter.hidePreview
            onToggledTo: value => presenter.hidePreview = value
        }
    }

    SettingsSection {
        header: presenter.texts.contentHeader
        footer: presenter.texts.contentFooter

        SettingsRow {
            objectName: "access"
            label: presenter.texts.access

            StatusPill {
                objectName: "access.pill"
                Accessible.name: presenter.texts.access + " : " + text
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.accessPill.text
                color: presenter.accessPill.color
            }
        }
        Item {
            objectName: "steps"
            visible: presenter.stepsShown
            width: parent.width
            implicitHeight: stepColumn.implicitHeight + 2 * 2 + 2 * 10

            Rectangle {
                x: 12
                width: parent.width - 12
                height: 1
                color: Qt.rgba(1, 1, 1, 0.07)
            }
            Column {
                id: stepColumn
                x: 12
                y: 12
                width: parent.width - 24
                spacing: 6

                Repeater {
                    model: presenter.steps

                    SlackPaneStep {
                        required property int index
                        required property string modelData
                        objectName: "step" + index
                        width: stepColumn.width
                        number: index + 1
                        text: modelData
                    }
                }
            }
        }
        Item {
            width: parent.width
            height: 44

            Rectangle {
                x: 12
                width: parent.width - 12
                height: 1
                color: Qt.rgba(1, 1, 1, 0.07)
            }
            Row {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                SettingsButton {
                    id: allowButton
                    objectName: "allow"
                    text: presenter.texts.allow
                    Accessible.name: text + " : " + presenter.texts.access
                    onClicked: presenter.allow()
                    background: Rectangle {
                        radius: 6
                        color: allowButton.down ? Qt.darker(Brand.violet, 1.25)
                                                : allowButton.hovered ? Qt.lighter(Brand.violet, 1.1) : Brand.violet
                    }
                    contentItem: Text {
                        text: allowButton.text
                        font: allowButton.font
                        color: "white"
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                    }
                }
                SettingsButton {
                    objectName: "relaunch"
                    text: presenter.texts.relaunch
                    onClicked: presenter.relaunch()
                }
            }
            SettingsButton {
                objectName: "check"
                anchors.right: parent.right
                anchors.rightMargin: 12
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.texts.check
                Accessible.name: text + " : " + presenter.texts.access
                onClicked: presenter.check()
            }
        }
    }
}
