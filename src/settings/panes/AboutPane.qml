import QtQuick
import QtQuick.Controls.Basic
import Orvo

// The product, what leaves the computer, the demo switch and quitting.
SettingsForm {
    id: pane

    property Services services
    property SettingsRouter router

    AboutPanePresenter {
        id: presenter
        settings: pane.services ? pane.services.settings : null
    }

    SettingsSection {
        Column {
            width: parent.width
            topPadding: 14
            bottomPadding: 14
            spacing: 12

            BrandBlob {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 120
                width: 120
                height: 120
            }
            BrandWordmark {
                anchors.horizontalCenter: parent.horizontalCenter
                size: 30
            }
            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 5

                Text {
                    objectName: "taglineLead"
                    anchors.baseline: tail.baseline
                    text: presenter.texts.taglineLead
                    font.family: Fonts.ui
                    font.pixelSize: 13
                    color: Brand.muted
                }
                Text {
                    id: tail
                    objectName: "taglineTail"
                    text: presenter.texts.taglineTail
                    font.family: Fonts.serif
                    font.pixelSize: 14
                    font.italic: true
                    color: Brand.muted
                }
            }
            Text {
                objectName: "version"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                anchors.horizontalCenter: parent.horizontalCenter
                text: presenter.versionText
                font.family: Fonts.ui
                font.pixelSize: 11
                color: Qt.rgba(1, 1, 1, 0.36)
            }
        }
    }

    SettingsSection {
        header: presenter.texts.privacy

        Repeater {
            model: presenter.privacy

            InfoRow {
                required property int index
                required property var modelData
                objectName: "privacy" + index
                symbol: modelData.symbol
                title: modelData.title
                detail: modelData.detail
            }
        }
    }

    SettingsSection {
        footer: presenter.texts.demoFooter

        SettingsToggleRow {
            objectName: "demoMode"
            label: presenter.texts.demoMode
            checked: presenter.demoMode
            onToggledTo: value => presenter.demoMode = value
        }
    }

    SettingsSection {
        Item {
            width: parent.width
            height: 48

            SettingsButton {
                objectName: "quit"
                anchors.centerIn: parent
                text: presenter.texts.quit
                onClicked: presenter.quit()
            }
        }
    }
}
