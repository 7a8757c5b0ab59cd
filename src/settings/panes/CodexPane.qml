import QtQuick
import Orvo

// Where the Codex limits come from, the connection, the current usage, the
// alerts and the refresh interval.
SettingsForm {
    id: pane

    property Services services
    property SettingsRouter router

    CodexPanePresenter {
        id: presenter
        settings: pane.services ? pane.services.settings : null
        codex: pane.services ? pane.services.codex : null
    }

    Component.onCompleted: presenter.appeared()

    PaneHeader {
        pane: "codex"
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
        // Both reading sources share this one row.
        UsagePaneConnectionRow {
            objectName: "connection"
            visible: presenter.connectionShown
            presenter: presenter
        }
        UsagePaneDetectedRow {
            objectName: "detected"
            visible: presenter.detectedShown
            text: presenter.texts.detected
            actionText: presenter.texts.useDetected
            color: presenter.found
            tint: presenter.brand
            onActivated: presenter.useCodex()
        }
        UsagePaneCaption {
            objectName: "notDetected"
            visible: presenter.notDetectedShown
            text: presenter.texts.notDetected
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
        UsagePaneCaption {
            objectName: "observed"
            visible: presenter.observedLine !== ""
            text: presenter.observedLine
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
