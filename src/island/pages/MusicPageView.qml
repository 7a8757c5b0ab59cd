import QtQuick
import Orvo

// The expanded island's music page: artwork, title and artist, level bars,
// the progress row and the transport controls of what plays; an empty state
// with launch buttons when nothing does. Everything it shows and does goes
// through its presenter, which calls the now-playing service.
Item {
    id: page

    property IslandModel model
    property real artworkSize: 74
    readonly property var nowPlaying: Services.nowPlaying
    readonly property var audio: Services.audio

    MusicPagePresenter {
        id: presenter
        nowPlaying: page.nowPlaying
        seekInterval: Services.settings.seekInterval
        active: page.visible && presenter.hasItem
    }

    // ---- with an item -----------------------------------------------------
    Column {
        id: content
        visible: presenter.hasItem
        width: parent.width
        y: 8 - (page.model ? page.model.notchSize.height : 0)
        spacing: 8

        Row {
            id: topRow
            width: parent.width
            spacing: 14
            height: page.artworkSize

            Item {
                id: artworkBox
                width: page.artworkSize
                height: page.artworkSize
                ArtworkView {
                    id: artwork
                    anchors.centerIn: parent
                    size: page.artworkSize
                    radius: 16
                    image: IslandViewRules.artworkOf(page.nowPlaying, page.nowPlaying.artworkID)
                    // a new artwork grows in from 0.7 and fades in; the
                    // first one is simply there
                    property int shownID: page.nowPlaying ? page.nowPlaying.artworkID : -1
                    property int lastID: -1
                    onShownIDChanged: {
                        if (lastID >= 0 && !RenderContext.isSnapshot)
                            artworkIn.restart()
                        lastID = shownID
                    }
                    Component.onCompleted: lastID = shownID
                    ParallelAnimation {
                        id: artworkIn
                        NumberAnimation { target: artwork; property: "scale"; from: 0.7; to: 1; duration: 420; easing.type: Easing.OutBack; easing.overshoot: 0.9 }
                        NumberAnimation { target: artwork; property: "opacity"; from: 0; to: 1; duration: 150; easing.type: Easing.OutQuad }
                    }
                }
                MouseArea {
                    id: artworkArea
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: presenter.openSourceApp()
                    Accessible.name: tip.text
                    IslandToolTip {
                        id: tip
                        text: presenter.artworkHelp
                        shown: parent.containsMouse
                    }
                }
            }

            Item {
                id: titleBlock
                width: topRow.width - page.artworkSize - topRow.spacing * 2 - (bars.visible ? bars.width + 6 : 6)
                height: parent.height
                clip: true
                Column {
                    id: titleColumn
                    width: parent.width
                    anchors.bottom: parent.bottom
                    anchors.bottomMargin: 6
                    spacing: 2
                    // a new title or artist pushes in from the bottom edge
                    property string key: presenter.textKey
                    property string lastKey
                    onKeyChanged: {
                        if (lastKey !== "" && !RenderContext.isSnapshot)
                            pushIn.restart()
                        lastKey = key
                    }
                    Component.onCompleted: lastKey = key
                    NumberAnimation on anchors.bottomMargin {
                        id: pushIn
                        running: false
                        from: -titleColumn.height
                        to: 6
                        duration: 380
                        easing.type: Easing.OutCubic
                    }
                    MarqueeText {
                        width: parent.width
                        text: presenter.title
                        size: 15
                        weight: Font.DemiBold
                        color: "white"
                        onScreen: page.visible
                    }
                    IslandLabel {
                        width: parent.width
                        text: presenter.subtitle
                        size: 12.5
                        color: Color.secondaryOnBlack
                    }
                }
            }

            LiveBars {
                id: bars
                visible: Services.settings.liveBars
                anchors.bottom: parent.bottom
                anchors.bottomMargin: 12
                height: 18
                isPlaying: presenter.isPlaying
                color: page.nowPlaying.accent
                barCount: 5
                barWidth: 2.6
                onScreen: page.visible
            }
        }

        // progress: elapsed, bar, remaining
        Row {
            id: progressRow
            visible: presenter.showsProgress
            width: parent.width
            height: 16
            spacing: 9
            MonoDigitText {
                width: 36
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.elapsedText
                font.family: Fonts.ui
                font.pixelSize: 10
                font.weight: Font.Medium
                color: Color.secondaryOnBlack
            }
            CapsuleSlider {
                id: slider
                width: progressRow.width - 36 - 40 - progressRow.spacing * 2
                anchors.verticalCenter: parent.verticalCenter
                tint: "white"
                value: presenter.fraction
                onMoved: (v) => presenter.dragTo(v)
                onEditingChanged: (editing) => { if (!editing) presenter.endDrag() }
            }
            Item {
                width: 40
                height: parent.height
                MonoDigitText {
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: presenter.remainingText
                    font.family: Fonts.ui
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: Color.secondaryOnBlack
                }
            }
        }

        // transport: a 28-point spacer balances the output button
        Row {
            id: controls
            width: parent.width
            height: 42
            Item { width: 28; height: 1 }
            Item {
                width: controls.width - 56
                height: parent.height
                Row {
                    anchors.centerIn: parent
                    spacing: 12
                    TransportButton { symbol: "backward.fill"; help: "Titre précédent"; onClicked: presenter.previous() }
                    TransportButton { symbol: presenter.skipBackSymbol; help: presenter.skipBackHelp; onClicked: presenter.skipBack() }
                    IslandButton {
                        id: playPause
                        size: 42
                        symbol: presenter.playPauseSymbol
                        symbolSize: 24
                        anchors.verticalCenter: parent.verticalCenter
                        onClicked: presenter.togglePlayPause()
                        help: presenter.playPauseHelp
                    }
                    TransportButton { symbol: presenter.skipForwardSymbol; help: presenter.skipForwardHelp; onClicked: presenter.skipForward() }
                    TransportButton { symbol: "forward.fill"; help: "Titre suivant"; onClicked: presenter.next() }
                }
            }
            IslandButton {
                id: outputButton
                size: 28
                anchors.verticalCenter: parent.verticalCenter
                readonly property var current: page.audio ? page.audio.current : null
                symbol: presenter.outputSymbol(current)
                symbolSize: 13
                symbolColor: Color.secondaryOnBlack
                onClicked: if (page.model) page.model.choosePage(SettingsEnums.IslandPage.Sound, 1, true)
                help: presenter.outputHelp(current)
            }
        }
    }

    component TransportButton: IslandButton {
        size: 32
        symbolSize: 15
        symbolColor: Qt.rgba(1, 1, 1, 0.92)
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    }

    // ---- nothing playing ----------------------------------------------------
    Column {
        visible: !presenter.hasItem
        anchors.centerIn: parent
        spacing: 7
        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "music.note"
            size: 22
            color: Color.tertiaryOnBlack
        }
        IslandLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Rien en lecture"
            size: 13
            weight: Font.DemiBold
        }
        IslandLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Lancez Musique, Spotify ou une vidéo : l'île s'anime."
            size: 11
            color: Color.secondaryOnBlack
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 8
            topPadding: 2
            IslandCapsuleButton {
                visible: presenter.canOpenMusic
                text: "Musique"
                prominent: false
                onClicked: presenter.openMusic()
            }
            IslandCapsuleButton {
                visible: presenter.canOpenSpotify
                text: "Spotify"
                prominent: false
                onClicked: presenter.openSpotify()
            }
        }
    }
}
