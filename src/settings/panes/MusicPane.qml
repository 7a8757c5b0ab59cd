import QtQuick
import QtQuick.Controls.Basic
import Orvo

// Where the now-playing information comes from, what runs and plays, the
// seek step and the music activity's display options.
SettingsForm {
    id: pane

    property Services services
    property SettingsRouter router
    readonly property AppSettings settings: services ? services.settings : null

    MusicPanePresenter {
        id: presenter
        settings: pane.settings
        nowPlaying: pane.services ? pane.services.nowPlaying : null
    }

    PaneHeader {
        pane: "music"
        text: presenter.texts.header
    }

    SettingsSection {
        header: presenter.texts.source

        SettingsPickerRow {
            objectName: "musicSource"
            label: presenter.texts.musicSource
            choices: presenter.sourceChoices
            currentIndex: presenter.sourceIndex
            onChosen: index => presenter.sourceIndex = index
        }
        SettingsRow {
            objectName: "status"
            label: presenter.texts.status

            StatusPill {
                objectName: "status.pill"
                Accessible.name: presenter.texts.status + " : " + text
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.statusText
                color: presenter.statusColor
            }
        }
        SettingsRow {
            id: playingRow
            objectName: "playing"
            visible: presenter.playingShown
            label: presenter.texts.playing

            Text {
                objectName: "playing.text"
                Accessible.role: Accessible.StaticText
                Accessible.name: presenter.texts.playing + " : " + text
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, playingRow.width * 0.62)
                text: presenter.playingText
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                font.family: Fonts.ui
                font.pixelSize: 13
                color: Brand.muted
            }
        }
    }

    SettingsSection {
        header: presenter.texts.controls

        SettingsPickerRow {
            objectName: "seekInterval"
            label: presenter.texts.seekInterval
            choices: presenter.seekChoices
            currentIndex: presenter.seekIndex
            onChosen: index => presenter.seekIndex = index
        }
    }

    SettingsSection {
        header: presenter.texts.appearance

        SettingsToggleRow {
            objectName: "liveBars"
            label: presenter.texts.liveBars
            checked: pane.settings ? pane.settings.liveBars : false
            onToggledTo: value => pane.settings.liveBars = value
        }
        SettingsToggleRow {
            objectName: "showPausedCompact"
            label: presenter.texts.showPausedCompact
            checked: pane.settings ? pane.settings.showPausedCompact : false
            onToggledTo: value => pane.settings.showPausedCompact = value
        }
        SettingsToggleRow {
            objectName: "trackChangePreview"
            label: presenter.texts.trackChangePreview
            checked: pane.settings ? pane.settings.trackChangePreview : false
            onToggledTo: value => pane.settings.trackChangePreview = value
        }
    }
}
