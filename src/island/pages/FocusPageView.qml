import QtQuick
import Orvo

// The focus page ("Flow"): while idle, the task field, the length presets and
// the start button; while a run is under way, the ring with the time left, the
// task, the end time and session count, the progress bar and the controls.
Item {
    id: page

    property IslandModel model
    readonly property FocusService service: Services.focus
    readonly property AppSettings settings: Services.settings
    readonly property bool isBreak: service.phase === FocusService.Pause
    readonly property color tint: IslandViewRules.focusTint(isBreak)
    readonly property bool editing: setup.item ? setup.item.editing : false
    // The clock at each redraw: read again whenever the service changes.
    readonly property var clockNow: FocusPagePresenter.clockAt(page.service.tick, page.service.isPaused)

    implicitWidth: 480
    implicitHeight: Math.max(running.implicitHeight, setup.implicitHeight) + 2

    function startRun() {
        if (setup.item)
            setup.item.leaveField()
        if (page.model)
            page.model.isEditingText = false
        page.service.start()
    }

    onEditingChanged: if (page.model) page.model.isEditingText = editing
    Component.onDestruction: if (page.model) page.model.isEditingText = false

    Loader {
        id: running
        objectName: "running"
        active: page.service.phase !== FocusService.Idle
        y: 2
        width: parent.width
        sourceComponent: runningView
    }
    Loader {
        id: setup
        objectName: "setup"
        active: page.service.phase === FocusService.Idle
        y: 2
        width: parent.width
        sourceComponent: setupView
    }

    Component {
        id: runningView
        Column {
            // 8 points between the rows, closed up when the controls would
            // reach below the page.
            spacing: IslandViewRules.fittedSpacing(
                         8, 4, sessionRow.height + timeline.height + controls.height, 2,
                         page.height - running.y)

            Row {
                id: sessionRow
                width: parent.width
                spacing: 14
                Item {
                    width: 58
                    height: 58
                    anchors.verticalCenter: parent.verticalCenter
                    ProgressRing {
                        anchors.fill: parent
                        progress: page.service.progress
                        lineWidth: 5
                        color: page.tint
                        track: Qt.rgba(1, 1, 1, 0.14)
                    }
                    SymbolImage {
                        anchors.centerIn: parent
                        name: page.isBreak ? "cup.and.saucer.fill" : "brain.head.profile"
                        size: 21
                        color: page.tint
                    }
                }
                Column {
                    id: texts
                    anchors.verticalCenter: parent.verticalCenter
                    width: parent.width - 58 - noise.width - 6 - 3 * parent.spacing
                    spacing: 3
                    Text {
                        objectName: "title"
                        width: parent.width
                        text: FocusPagePresenter.title(page.isBreak, page.service.task)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        maximumLineCount: 1
                        font.family: Fonts.ui
                        font.pixelSize: 15
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                    Row {
                        spacing: 5
                        SymbolImage {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "flag.checkered"
                            size: 10
                            color: Color.secondaryOnBlack
                        }
                        MonoDigitText {
                            objectName: "subtitle"
                            anchors.verticalCenter: parent.verticalCenter
                            text: FocusPagePresenter.subtitle(page.isBreak, page.service.isPaused, page.service.session,
                                                          page.service.remaining, page.settings.focusSessions,
                                                          page.clockNow)
                            font.pixelSize: 12
                            color: Color.secondaryOnBlack
                        }
                    }
                }
                Item { width: 6; height: 1 }
                IslandButton {
                    id: noise
                    objectName: "noise"
                    anchors.verticalCenter: parent.verticalCenter
                    size: 28
                    symbol: "headphones"
                    symbolSize: 13
                    symbolColor: page.settings.focusSound ? page.tint : Color.secondaryOnBlack
                    help: page.settings.focusSound ? "Couper le bruit de fond"
                                                                    : "Bruit de fond pour se concentrer"
                    onClicked: page.service.toggleNoise()
                }
            }

            Item {
                id: timeline
                width: parent.width
                height: Math.max(elapsed.implicitHeight, 5)
                MonoDigitText {
                    id: elapsed
                    objectName: "elapsed"
                    anchors.verticalCenter: parent.verticalCenter
                    text: FocusPagePresenter.elapsedText(page.service.phaseDuration, page.service.remaining)
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: Color.secondaryOnBlack
                }
                Rectangle {
                    id: bar
                    objectName: "bar"
                    x: 40 + 9
                    width: parent.width - x - 9 - 44
                    height: 5
                    radius: 2.5
                    anchors.verticalCenter: parent.verticalCenter
                    color: Qt.rgba(1, 1, 1, 0.18)
                    Rectangle {
                        objectName: "fill"
                        height: 5
                        radius: 2.5
                        width: FocusPagePresenter.fillWidth(bar.width, page.service.progress)
                        color: page.tint
                    }
                }
                MonoDigitText {
                    objectName: "left"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: FocusPagePresenter.remainingText(page.service.remaining)
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: Color.secondaryOnBlack
                }
            }

            Row {
                id: controls
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 22
                IslandButton {
                    objectName: "stop"
                    anchors.verticalCenter: parent.verticalCenter
                    size: 34
                    symbol: "xmark"
                    symbolSize: 17
                    symbolColor: Qt.rgba(1, 1, 1, 0.9)
                    help: "Arrêter"
                    onClicked: page.service.stop()
                }
                IslandButton {
                    objectName: "hold"
                    anchors.verticalCenter: parent.verticalCenter
                    size: 42
                    symbol: page.service.isPaused ? "play.fill" : "pause.fill"
                    symbolSize: 24
                    help: page.service.isPaused ? "Reprendre" : "Pause"
                    onClicked: page.service.isPaused ? page.service.resume() : page.service.pause()
                }
                IslandButton {
                    objectName: "skip"
                    anchors.verticalCenter: parent.verticalCenter
                    size: 34
                    symbol: "forward.fill"
                    symbolSize: 17
                    symbolColor: Qt.rgba(1, 1, 1, 0.9)
                    help: page.isBreak ? "Passer la pause" : "Terminer cette session"
                    onClicked: page.service.completePhase(false)
                }
            }
        }
    }

    Component {
        id: setupView
        Column {
            id: setupColumn
            spacing: 10
            readonly property bool editing: field.activeFocus

            function leaveField() {
                field.focus = false
            }

            Rectangle {
                objectName: "taskField"
                width: parent.width
                height: fieldRow.implicitHeight + 18
                radius: 12
                color: Qt.rgba(1, 1, 1, field.activeFocus ? 0.12 : 0.08)
                Row {
                    id: fieldRow
                    x: 12
                    width: parent.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 10
                    SymbolImage {
                        id: brain
                        anchors.verticalCenter: parent.verticalCenter
                        name: "brain.head.profile"
                        size: 17
                        color: Color.systemBlueDark
                    }
                    TextInput {
                        id: field
                        objectName: "task"
                        anchors.verticalCenter: parent.verticalCenter
                        width: parent.width - brain.width - 10
                        text: page.service.task
                        font.family: Fonts.ui
                        font.pixelSize: 14
                        font.weight: Font.Medium
                        color: "white"
                        selectionColor: Color.systemBlueDark
                        selectByMouse: true
                        clip: true
                        onTextEdited: page.service.task = text
                        onAccepted: page.startRun()
                        Keys.onEscapePressed: focus = false
                        Text {
                            anchors.fill: parent
                            visible: field.text.length === 0
                            text: "Sur quoi travaillez-vous ?"
                            textFormat: Text.PlainText
                            font: field.font
                            color: Color.tertiaryOnBlack
                            verticalAlignment: Text.AlignVCenter
                        }
                    }
                }
                // A click gives the island the keyboard first, then the field.
                TapHandler {
                    onTapped: {
                        if (page.model)
                            page.model.isEditingText = true
                        field.forceActiveFocus()
                    }
                }
            }

            Row {
                width: parent.width
                spacing: 6
                Repeater {
                    id: presets
                    model: [25, 50, 90]
                    IslandCapsuleButton {
                        required property int modelData
                        objectName: "preset" + modelData
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData + " min"
                        prominent: page.settings.focusMinutes === modelData
                        onClicked: page.settings.focusMinutes = modelData
                    }
                }
                Item {
                    width: Math.max(6, parent.width - x - plan.width - parent.spacing)
                    height: 1
                }
                Text {
                    id: plan
                    objectName: "plan"
                    anchors.verticalCenter: parent.verticalCenter
                    text: FocusPagePresenter.plan(page.settings.focusSessions, page.settings.breakMinutes)
                    textFormat: Text.PlainText
                    font.family: Fonts.ui
                    font.pixelSize: 10
                    font.weight: Font.Medium
                    color: Color.tertiaryOnBlack
                }
            }

            IslandPressable {
                id: startButton
                objectName: "start"
                anchors.horizontalCenter: parent.horizontalCenter
                                leftPadding: 16
                rightPadding: 16
                topPadding: 7
                bottomPadding: 7
                contentItem: Row {
                    spacing: 5
                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "play.fill"
                        size: 13
                        color: "white"
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Démarrer"
                        textFormat: Text.PlainText
                        font.family: Fonts.ui
                        font.pixelSize: 13
                        font.weight: Font.DemiBold
                        color: "white"
                    }
                }
                background: Rectangle {
                    radius: height / 2
                    color: Color.systemBlueDark
                }
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                implicitHeight: implicitContentHeight + topPadding + bottomPadding
                onClicked: page.startRun()
            }
        }
    }
}
