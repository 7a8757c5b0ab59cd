import QtQuick
import QtQuick.Layouts
import Orvo

// The sound page: the current output with its symbol and a mute button, the
// volume slider with its level, and up to four outputs as chips. A chip asks
// the sound server to make its device the default output; the header, the
// slider and the selected chip follow only once the server has switched.
Item {
    id: page

    property AudioService audio: Services.audio
    readonly property var current: audio ? audio.current : null
    readonly property bool hasCurrent: current !== null && current !== undefined
    readonly property bool muted: audio ? audio.isMuted : false
    readonly property bool canSetVolume: audio ? audio.canSetVolume : false

    SoundPageChips {
        id: chipList
        audio: page.audio
    }

    implicitWidth: 380
    implicitHeight: column.implicitHeight + column.y

    Column {
        id: column
        y: 4
        width: parent.width
        spacing: 12

        // Header: the output tile, the name, the mute button.
        RowLayout {
            objectName: "header"
            width: parent.width
            spacing: 11

            Rectangle {
                objectName: "outputTile"
                Layout.preferredWidth: 38
                Layout.preferredHeight: 38
                radius: 10
                color: Color.white(0.1)
                SymbolImage {
                    anchors.centerIn: parent
                    name: SoundPagePresenter.outputSymbol(page.hasCurrent, page.hasCurrent ? page.current.name : "",
                                                          page.hasCurrent ? page.current.transport : 0)
                    size: 17
                    color: "white"
                }
            }
            Column {
                Layout.fillWidth: true
                spacing: 1
                Text {
                    objectName: "title"
                    width: parent.width
                    text: SoundPagePresenter.title(page.hasCurrent, page.hasCurrent ? page.current.name : "")
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Fonts.ui
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: "white"
                }
                Text {
                    objectName: "subtitle"
                    width: parent.width
                    text: SoundPagePresenter.subtitle(page.hasCurrent, page.canSetVolume)
                    elide: Text.ElideRight
                    font.family: Fonts.ui
                    font.pixelSize: 11
                    color: Color.secondaryOnBlack
                }
            }
            IslandButton {
                objectName: "muteButton"
                size: 30
                symbol: SoundPagePresenter.muteSymbol(page.muted)
                symbolSize: 13
                symbolColor: page.muted ? Color.systemRedDark : "white"
                // Nothing to mute without an output.
                enabled: page.hasCurrent
                opacity: page.hasCurrent ? 1 : 0.4
                help: SoundPagePresenter.muteTooltip(page.muted)
                onClicked: page.audio.setMuted(!page.muted)

                // The symbol swap animates: the old symbol shrinks away as the
                // new one grows in.
                contentItem: Item {
                    id: muteSymbol
                    property string shown: SoundPagePresenter.muteSymbol(page.muted)
                    property string leaving
                    property string previous
                    property bool ready: false
                    Component.onCompleted: { previous = shown; ready = true }
                    SymbolImage {
                        id: leavingSymbol
                        anchors.centerIn: parent
                        name: muteSymbol.leaving
                        size: 13
                        color: page.muted ? "white" : Color.systemRedDark
                        opacity: 0
                    }
                    SymbolImage {
                        id: shownSymbol
                        anchors.centerIn: parent
                        name: muteSymbol.shown
                        size: 13
                        color: page.muted ? Color.systemRedDark : "white"
                    }
                    onShownChanged: {
                        leaving = previous
                        previous = shown
                        if (!ready || RenderContext.isSnapshot)
                            return
                        swap.stop()
                        swap.start()
                    }
                    ParallelAnimation {
                        id: swap
                        NumberAnimation { target: leavingSymbol; property: "opacity"; from: 1; to: 0; duration: 180 }
                        NumberAnimation { target: leavingSymbol; property: "scale"; from: 1; to: 0.5; duration: 180 }
                        NumberAnimation { target: shownSymbol; property: "opacity"; from: 0; to: 1; duration: 180 }
                        NumberAnimation { target: shownSymbol; property: "scale"; from: 0.5; to: 1; duration: 180
                                          easing.type: Easing.OutBack }
                    }
                }
            }
        }

        // Volume: quiet and loud speakers around the slider, then the level.
        // While the volume cannot be set the slider and speakers fade; the
        // level stays readable (secondary white, 6.5:1 on black).
        RowLayout {
            objectName: "volumeRow"
            width: parent.width
            spacing: 10
            enabled: page.canSetVolume
            readonly property real restingOpacity: page.canSetVolume ? 1 : 0.4

            SymbolImage {
                name: "speaker.fill"
                size: 10
                color: Color.secondaryOnBlack
                opacity: parent.restingOpacity
            }
            CapsuleSlider {
                objectName: "volumeSlider"
                opacity: parent.restingOpacity
                Layout.fillWidth: true
                tint: "white"
                value: page.muted || !page.hasCurrent ? 0 : (page.audio ? page.audio.volume : 0)
                onMoved: value => page.audio.setVolume(value)
            }
            SymbolImage {
                name: "speaker.wave.3.fill"
                size: 10
                color: Color.secondaryOnBlack
                opacity: parent.restingOpacity
            }
            Item {
                Layout.preferredWidth: 40
                Layout.preferredHeight: level.implicitHeight
                MonoDigitText {
                    id: level
                    objectName: "levelText"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    // No level without an output: none is made up.
                    visible: page.hasCurrent
                    text: SoundPagePresenter.levelText(page.audio ? page.audio.volume : 0, page.muted)
                    font.family: Fonts.ui
                    font.pixelSize: 11
                    font.weight: Font.DemiBold
                    color: page.canSetVolume ? "white" : Color.secondaryOnBlack
                }
            }
        }

        // Outputs: the first four, in the service's order; the row never
        // scrolls, chips that do not fit are cut at the right edge.
        Item {
            objectName: "outputRow"
            width: parent.width
            height: chips.implicitHeight
            clip: true

            Row {
                id: chips
                spacing: 6
                Repeater {
                    model: chipList.outputs

                    IslandPressable {
                        id: chip
                        required property var outputId
                        required property string name
                        required property int transport
                        readonly property bool selected: page.hasCurrent && page.current.id === outputId
                        objectName: "chip" + outputId
                        hoverEnabled: true
                                                padding: 0
                        implicitWidth: label.implicitWidth + 20
                        implicitHeight: label.implicitHeight + 10
                        Accessible.name: tip.text
                        IslandToolTip {
                            id: tip
                            text: SoundPagePresenter.chipTooltip(name, selected)
                            shown: parent.hovered
                        }
                        onClicked: page.audio.setDefaultOutput(outputId)

                        background: Rectangle {
                            radius: height / 2
                            color: chip.selected ? "white" : Color.white(0.11)
                        }
                        contentItem: Item {
                            Row {
                                id: label
                                x: 10
                                y: 5
                                spacing: 5
                                SymbolImage {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: SoundPagePresenter.outputSymbol(true, chip.name, chip.transport)
                                    size: 10
                                    color: chip.selected ? "black" : "white"
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: SoundPagePresenter.chipName(chip.name)
                                    textFormat: Text.PlainText
                                    maximumLineCount: 1
                                    font.family: Fonts.ui
                                    font.pixelSize: 11
                                    font.weight: Font.Medium
                                    color: chip.selected ? "black" : "white"
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
