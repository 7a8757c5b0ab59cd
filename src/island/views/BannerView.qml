import QtQuick
import Orvo

// One banner-style transient below the notch: usage-limit alerts, low
// battery, a connected accessory, a track change, an upcoming event, a focus
// phase and a Slack message. A row of a picture, a title over a subtitle,
// and an accessory on the right; wings kinds draw nothing here.
Item {
    id: view

    required property IslandModel model
    property int kind: Transient.None
    property var payload: ({})

    readonly property var rowFor: ({
        [Transient.Claude]: limitRow,
        [Transient.Codex]: limitRow,
        [Transient.LowBattery]: lowBatteryRow,
        [Transient.Peripheral]: peripheralRow,
        [Transient.Track]: trackRow,
        [Transient.Event]: eventRow,
        [Transient.Focus]: focusRow,
        [Transient.Slack]: slackRow
    })
    readonly property Item row: rowLoader.item
    // The title and subtitle shown, for assistive technologies: the banner
    // is read as a notification, once, when it appears.
    readonly property var spoken: {
        const p = payload
        switch (kind) {
        case Transient.Claude:
        case Transient.Codex:
            return [IslandViewRules.limitTitle(kind === Transient.Claude ? "Claude" : "Codex", p.percent ?? 0),
                    IslandViewRules.limitSubtitleOf(!!p.weekly, p.resetsAt)]
        case Transient.LowBattery:
            return ["Batterie faible", IslandViewRules.lowBatterySubtitle(p.level ?? 0)]
        case Transient.Peripheral:
            return [p.name ?? "", "Connecté"]
        case Transient.Track:
            return [p.title ?? "", (p.artist ?? "") !== "" ? p.artist : "À l'écoute"]
        case Transient.Event:
            return [p.title ?? "", p.start ? IslandViewRules.eventTimeText(p.start, p.timeRange ?? "", IslandViewRules.now()) : ""]
        case Transient.Focus:
            return [p.title ?? "", p.subtitle ?? ""]
        case Transient.Slack:
            return [p.title ?? "", p.body ?? ""]
        }
        return ["", ""]
    }

    TransientNotice {
        objectName: "notice"
        title: view.spoken[0]
        subtitle: view.spoken[1]
    }

    // Nothing over the notch; the row is centred in the band below it, 22
    // points in from each side and 6 points above the island's bottom.
    Loader {
        id: rowLoader
        x: 22
        y: view.model.notchSize.height
        width: Math.max(0, view.width - 44)
        height: Math.max(0, view.height - view.model.notchSize.height - 6)
        sourceComponent: view.rowFor[view.kind] ?? null
    }

    // Between the text column and a trailing accessory: the row's spacing,
    // the spacer's least length, the row's spacing again.
    readonly property real accessoryGap: 12 + 8 + 12
    // After the text column with a spacer and no accessory.
    readonly property real endGap: 12 + 8

    // The text column: a title line over a subtitle line. A line marked
    // unlimited wraps instead of ending with an ellipsis. Each line takes the
    // column's width, not its text's: a wrapped text's natural width depends
    // on the width it is given, so binding one to the other is a loop.
    component TextColumn: Column {
        property string title
        property string subtitle
        property alias titleLine: titleLine
        property alias subtitleLine: subtitleLine
        property bool titleUnlimited: false
        property bool subtitleUnlimited: false
        spacing: 1
        anchors.verticalCenter: parent ? parent.verticalCenter : undefined
        IslandLabel {
            id: titleLine
            width: Math.max(0, parent.width)
            text: Typography.french(parent.title)
            size: 13
            weight: Font.DemiBold
            maximumLineCount: parent.titleUnlimited ? 1000 : 1
            wrapMode: parent.titleUnlimited ? Text.Wrap : Text.NoWrap
            elide: parent.titleUnlimited ? Text.ElideNone : Text.ElideRight
        }
        IslandLabel {
            id: subtitleLine
            width: Math.max(0, parent.width)
            text: Typography.french(parent.subtitle)
            size: 11
            color: Color.secondaryOnBlack
            maximumLineCount: parent.subtitleUnlimited ? 1000 : 1
            wrapMode: parent.subtitleUnlimited ? Text.Wrap : Text.NoWrap
            elide: parent.subtitleUnlimited ? Text.ElideNone : Text.ElideRight
        }
    }

    Component {
        id: limitRow
        Item {
            readonly property bool claude: view.kind === Transient.Claude
            readonly property color brand: claude ? Color.claude : Color.codex
            readonly property color alertColor: IslandViewRules.alertColor(view.payload.percent ?? 0, brand)
            Item {
                id: ring
                width: 36
                height: 36
                anchors.verticalCenter: parent.verticalCenter
                ProgressRing {
                    anchors.fill: parent
                    progress: (view.payload.utilization ?? 0) / 100
                    lineWidth: 3.2
                    color: parent.parent.alertColor
                    track: Color.white(0.14)
                }
                SymbolImage {
                    anchors.centerIn: parent
                    name: parent.parent.claude ? "orvo.claude" : "orvo.codex"
                    size: parent.parent.claude ? 12 : 14
                    color: parent.parent.brand
                    ink: "black"
                }
            }
            TextColumn {
                x: ring.width + 12
                width: percent.x - x - view.accessoryGap
                titleUnlimited: true
                title: IslandViewRules.limitTitle(parent.claude ? "Claude" : "Codex", view.payload.percent ?? 0)
                subtitle: IslandViewRules.limitSubtitleOf(!!view.payload.weekly, view.payload.resetsAt)
            }
            MonoDigitText {
                id: percent
                x: parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                text: (view.payload.percent ?? 0) + " %"
                font.pixelSize: 21
                font.weight: Font.DemiBold
                color: parent.alertColor
            }
        }
    }

    Component {
        id: lowBatteryRow
        Item {
            Item {
                id: glyph
                width: 34
                height: 14
                anchors.verticalCenter: parent.verticalCenter
                BatteryGlyph {
                    anchors.centerIn: parent
                    width: 30
                    height: 14
                    level: (view.payload.level ?? 0) / 100
                    charging: false
                    tint: Color.systemRedDark
                }
            }
            TextColumn {
                x: glyph.width + 12
                width: percent.x - x - view.accessoryGap
                titleUnlimited: true
                subtitleUnlimited: true
                title: "Batterie faible"
                subtitle: IslandViewRules.lowBatterySubtitle(view.payload.level ?? 0)
            }
            IslandLabel {
                id: percent
                x: parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                text: (view.payload.level ?? 0) + " %"
                size: 20
                weight: Font.DemiBold
                color: Color.systemRedDark
                elide: Text.ElideNone
            }
        }
    }

    Component {
        id: peripheralRow
        Item {
            Item {
                id: icon
                width: 34
                height: 24
                anchors.verticalCenter: parent.verticalCenter
                SymbolImage {
                    anchors.centerIn: parent
                    name: view.payload.symbol ?? ""
                    size: 24
                    color: "white"
                }
            }
            TextColumn {
                x: icon.width + 12
                width: strip.x - x - view.accessoryGap
                subtitleUnlimited: true
                title: view.payload.name ?? ""
                subtitle: "Connecté"
            }
            Row {
                id: strip
                objectName: "batteryStrip"
                x: parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                spacing: 10
                Repeater {
                    model: view.payload.batteries ?? []
                    Column {
                        required property var modelData
                        spacing: 3
                        Item {
                            width: 26
                            height: 26
                            anchors.horizontalCenter: parent.horizontalCenter
                            ProgressRing {
                                anchors.fill: parent
                                progress: modelData.level / 100
                                lineWidth: 2.6
                                color: IslandViewRules.batteryRingColor(modelData.level)
                                track: Color.white(0.14)
                            }
                            SymbolImage {
                                anchors.centerIn: parent
                                name: modelData.symbol
                                size: 9
                                color: "white"
                            }
                        }
                        MonoDigitText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.level + " %"
                            font.pixelSize: 9
                            font.weight: Font.DemiBold
                            color: Color.secondaryOnBlack
                        }
                    }
                }
            }
        }
    }

    Component {
        id: trackRow
        Item {
            readonly property bool bars: Services.settings.liveBars
            readonly property var item: Services.nowPlaying.item
            // A new artwork scales in; the same one stays.
            ArtworkSwap {
                id: art
                objectName: "trackArtwork"
                width: 42
                height: 42
                anchors.verticalCenter: parent.verticalCenter
                size: 42
                radius: 10
                key: Services.nowPlaying.artworkID
                image: IslandViewRules.artworkOf(Services.nowPlaying, Services.nowPlaying.artworkID)
            }
            // The lines of one track; a new track pushes them up from below.
            Item {
                id: trackText
                objectName: "trackText"
                readonly property string title: view.payload.title ?? ""
                readonly property string subtitle: (view.payload.artist ?? "") !== "" ? view.payload.artist : "À l'écoute"
                readonly property string identity: (view.payload.title ?? "") + "|" + (view.payload.artist ?? "")
                property Item current: null
                property string shownIdentity
                property int leavingCount: 0
                x: art.width + 12
                width: (parent.bars ? liveBars.x - 12 : parent.width) - x
                height: parent.height
                clip: true

                function show() {
                    if (current && shownIdentity === identity)
                        return
                    const old = current
                    const animate = old !== null && !RenderContext.isSnapshot
                    shownIdentity = identity
                    current = trackLines.createObject(trackText, {
                        title: title, subtitle: subtitle, y: animate ? height : 0
                    })
                    if (!old)
                        return
                    if (!animate) {
                        old.destroy()
                        return
                    }
                    leavingCount++
                    push.createObject(trackText, { incoming: current, outgoing: old }).start()
                }
                onIdentityChanged: show()
                Component.onCompleted: show()

                Component {
                    id: trackLines
                    Item {
                        property alias title: lines.title
                        property alias subtitle: lines.subtitle
                        width: trackText.width
                        height: trackText.height
                        TextColumn {
                            id: lines
                            width: parent.width
                        }
                    }
                }
                Component {
                    id: push
                    ParallelAnimation {
                        id: pushing
                        property Item incoming
                        property Item outgoing
                        NumberAnimation {
                            target: pushing.incoming; property: "y"; to: 0
                            duration: IslandMetrics.trackTextDuration; easing: IslandMetrics.trackText
                        }
                        NumberAnimation {
                            target: pushing.outgoing; property: "y"; to: -trackText.height
                            duration: IslandMetrics.trackTextDuration; easing: IslandMetrics.trackText
                        }
                        onFinished: {
                            trackText.leavingCount--
                            outgoing.destroy()
                            destroy()
                        }
                    }
                }
            }
            LiveBars {
                id: liveBars
                visible: parent.bars
                x: parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                height: 16
                isPlaying: parent.item ? parent.item.isPlaying : true
                color: Services.nowPlaying.accent
                barCount: 5
                barWidth: 2.6
            }
        }
    }

    Component {
        id: eventRow
        Item {
            readonly property color eventColor: view.payload.color ?? Color.systemRedDark
            readonly property bool hasLink: !!view.payload.meetingURL && view.payload.meetingURL.toString() !== ""
            Rectangle {
                id: tile
                width: 36
                height: 36
                radius: 9
                anchors.verticalCenter: parent.verticalCenter
                color: Qt.rgba(parent.eventColor.r, parent.eventColor.g, parent.eventColor.b, 0.22)
                SymbolImage {
                    anchors.centerIn: parent
                    name: parent.parent.hasLink ? "video.fill" : "calendar"
                    size: 15
                    color: parent.parent.eventColor
                }
            }
            TextColumn {
                x: tile.width + 12
                width: (join.visible ? join.x - view.accessoryGap : parent.width - view.endGap) - x
                title: view.payload.title ?? ""
                subtitle: view.payload.start ? IslandViewRules.eventTimeText(view.payload.start, view.payload.timeRange ?? "", IslandViewRules.now()) : ""
            }
            Loader {
                id: join
                active: parent.hasLink
                visible: active
                x: parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                Component.onCompleted: setSource("BannerJoinButton.qml", { "model": view.model })
                Binding {
                    target: join.item
                    when: join.item !== null
                    property: "eventId"
                    value: view.payload.id
                }
            }
        }
    }

    Component {
        id: focusRow
        Item {
            readonly property color phaseColor: view.payload.isBreak ? Color.systemGreenDark : Color.systemBlueDark
            Rectangle {
                id: disc
                width: 36
                height: 36
                radius: 18
                anchors.verticalCenter: parent.verticalCenter
                color: Qt.rgba(parent.phaseColor.r, parent.phaseColor.g, parent.phaseColor.b, 0.2)
                SymbolImage {
                    anchors.centerIn: parent
                    name: view.payload.isBreak ? "cup.and.saucer.fill" : "brain.head.profile"
                    size: 16
                    color: parent.parent.phaseColor
                }
            }
            TextColumn {
                x: disc.width + 12
                width: parent.width - x - view.endGap
                title: view.payload.title ?? ""
                subtitle: view.payload.subtitle ?? ""
            }
        }
    }

    Component {
        id: slackRow
        Item {
            readonly property int unread: view.payload.unread ?? 0
            Item {
                id: icon
                width: 34
                height: 32
                anchors.verticalCenter: parent.verticalCenter
                IslandPageHost {
                    anchors.centerIn: parent
                    width: 32
                    height: 32
                    viewName: "SlackIconView"
                    properties: ({ "size": 32 })
                }
            }
            TextColumn {
                x: icon.width + 12
                width: (badge.visible ? badge.x - view.accessoryGap : parent.width - view.endGap) - x
                title: view.payload.title ?? ""
                subtitle: view.payload.body ?? ""
            }
            Rectangle {
                id: badge
                objectName: "unreadBadge"
                visible: parent.unread >= 1
                x: parent.width - width
                anchors.verticalCenter: parent.verticalCenter
                implicitWidth: Math.max(22, count.implicitWidth + 14)
                implicitHeight: 20
                radius: height / 2
                color: Color.systemRedDark
                MonoDigitText {
                    id: count
                    anchors.centerIn: parent
                    text: String(parent.parent.unread)
                    font.pixelSize: 12
                    font.weight: Font.Bold
                    color: "white"
                }
            }
        }
    }
}
