import QtQuick
import Orvo

// Where the Claude limits come from, the session key, the connection, the
// current usage, the alerts and the refresh interval.
SettingsForm {
    id: pane

    property Services services
    property SettingsRouter router

    ClaudePanePresenter {
        id: presenter
        settings: pane.services ? pane.services.settings : null
        claude: pane.services ? pane.services.claude : null
    }

    Component.onCompleted: presenter.appeared()

    PaneHeader {
        pane: "claude"
        text: presenter.texts.header
    }

    SettingsSection {
        header: presenter.texts.connection
        footer: presenter.texts.connectionFooter

        SettingsPickerRow {
            objectName: "source"
            label: presenter.texts.source
            choices: presenter.sourceChoices
            currentIndex: presenter.sourceIndex
            onChosen: index => presenter.sourceIndex = index
        }

        // Source off.
        UsagePaneDetectedRow {
            objectName: "detected"
            visible: presenter.detectedShown
            text: presenter.texts.detected
            actionText: presenter.texts.useDetected
            color: presenter.found
            tint: presenter.brand
            onActivated: presenter.useClaudeCode()
        }

        // Claude Code.
        SettingsRow {
            objectName: "credentials"
            visible: presenter.sourceBlock === SettingsEnums.ClaudeCode
            label: presenter.texts.credentials

            StatusPill {
                objectName: "credentials.pill"
                Accessible.name: presenter.texts.credentials + " : " + text
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.credentials.text
                color: presenter.credentials.color
            }
        }
        SettingsToggleRow {
            objectName: "autoRefresh"
            visible: presenter.sourceBlock === SettingsEnums.ClaudeCode
            label: presenter.texts.claudeAutoRefresh
            checked: presenter.autoRefresh
            onToggledTo: value => presenter.autoRefresh = value
        }
        UsagePaneCaption {
            objectName: "autoRefreshCaption"
            visible: presenter.sourceBlock === SettingsEnums.ClaudeCode
            text: presenter.texts.autoRefreshCaption
        }

        // Web session.
        SettingsRow {
            objectName: "sessionKey"
            visible: presenter.sourceBlock === SettingsEnums.WebSession
            label: presenter.texts.sessionKey

            StatusPill {
                objectName: "sessionKey.pill"
                Accessible.name: presenter.texts.sessionKey + " : " + text
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.sessionKeyPill.text
                color: presenter.sessionKeyPill.color
            }
            SettingsButton {
                id: removeButton
                objectName: "sessionKey.remove"
                anchors.verticalCenter: parent.verticalCenter
                visible: presenter.hasSessionKey
                small: true
                text: presenter.texts.remove
                Accessible.name: text + " : " + presenter.texts.sessionKey
                onClicked: presenter.removeKey()
                contentItem: Text {
                    text: removeButton.text
                    font: removeButton.font
                    color: presenter.danger
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
            }
        }
        SettingsSecureFieldRow {
            objectName: "keyInput"
            visible: presenter.sourceBlock === SettingsEnums.WebSession
            label: presenter.texts.keyField
            accessibleLabel: presenter.texts.sessionKey
            value: presenter.keyInput
            placeholder: presenter.texts.keyPlaceholder
            actionText: presenter.texts.save
            actionEnabled: presenter.saveEnabled
            onEdited: text => presenter.keyInput = text
            onSubmitted: presenter.save()
        }
        UsagePaneCaption {
            objectName: "keyError"
            visible: presenter.sourceBlock === SettingsEnums.WebSession && presenter.keyError !== ""
            text: presenter.keyError
            color: presenter.danger
        }
        UsagePaneCaption {
            objectName: "keyCaption"
            visible: presenter.sourceBlock === SettingsEnums.WebSession
            text: presenter.texts.keyCaption
        }

        UsagePaneConnectionRow {
            objectName: "connection"
            visible: presenter.connectionShown
            presenter: presenter
        }
    }

    SettingsSection {
        objectName: "usage"
        visible: presenter.usageShown
        header: presenter.texts.usage

        Repeater {
            model: presenter.usageRows

            UsagePaneLimitRow {
                required property int index
                required property var modelData
                objectName: "usage" + index
                row: modelData
            }
        }
    }

    UsagePaneAlertsSection {
        presenter: presenter
    }

    SettingsSection {
        header: presenter.texts.refreshHeader

        SettingsPickerRow {
            objectName: "refreshMinutes"
            label: presenter.texts.refresh
            choices: presenter.refreshChoices
            currentIndex: presenter.refreshIndex
            onChosen: index => presenter.refreshIndex = index
        }
    }
}
