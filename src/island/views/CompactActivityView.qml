import QtQuick
import Orvo

// The live activity of one page, split on both sides of the notch: a small
// picture on the left and a short value on the right. Everything is read
// from the services each time it changes.
WingsLayout {
    id: view

    property int page

    readonly property var nowPlaying: Services.nowPlaying
    readonly property var power: Services.power.state
    readonly property var accessory: Services.devices.batteryAccessory
    readonly property bool playing: !!nowPlaying.item && nowPlaying.item.isPlaying
    readonly property bool focusPause: Services.focus.phase === FocusService.Pause
    readonly property color focusTint: IslandViewRules.focusTint(focusPause)
    readonly property var claudeFiveHour: Services.claude.usage ? Services.claude.usage.fiveHour : null
    readonly property var codexFiveHour: Services.codex.usage ? Services.codex.usage.fiveHour : null
    readonly property var nextEvent: Services.calendar.nextEvent

    function weatherSymbol(snapshot) {
        return snapshot ? WeatherCode.symbol(snapshot.code, snapshot.isDay) : ""
    }

    leading: ({
        [SettingsEnums.IslandPage.Music]: musicLeading,
        [SettingsEnums.IslandPage.Weather]: weatherLeading,
        [SettingsEnums.IslandPage.Calendar]: calendarLeading,
        [SettingsEnums.IslandPage.Focus]: focusLeading,
        [SettingsEnums.IslandPage.Sound]: soundLeading,
        [SettingsEnums.IslandPage.Devices]: devicesLeading,
        [SettingsEnums.IslandPage.Shelf]: shelfLeading,
        [SettingsEnums.IslandPage.Slack]: slackLeading,
        [SettingsEnums.IslandPage.Claude]: claudeLeading,
        [SettingsEnums.IslandPage.Codex]: codexLeading
    })[page] ?? null
    trailing: ({
        [SettingsEnums.IslandPage.Music]: musicTrailing,
        [SettingsEnums.IslandPage.Weather]: weatherTrailing,
        [SettingsEnums.IslandPage.Calendar]: calendarTrailing,
        [SettingsEnums.IslandPage.Focus]: focusTrailing,
        [SettingsEnums.IslandPage.Sound]: soundTrailing,
        [SettingsEnums.IslandPage.Devices]: devicesTrailing,
        [SettingsEnums.IslandPage.Shelf]: shelfTrailing,
        [SettingsEnums.IslandPage.Slack]: slackTrailing,
        [SettingsEnums.IslandPage.Claude]: claudeTrailing,
        [SettingsEnums.IslandPage.Codex]: codexTrailing
    })[page] ?? null

    // Leading side.

    Component {
        id: musicLeading
        Item {
            implicitWidth: 24
            implicitHeight: 24
            opacity: view.playing ? 1 : 0.6
            ArtworkSwap {
                anchors.centerIn: parent
                size: 24
                radius: 6.5
                key: view.nowPlaying.artworkID
                image: IslandViewRules.artworkOf(view.nowPlaying, view.nowPlaying.artworkID)
            }
        }
    }
    Component {
        id: weatherLeading
        SymbolImage {
            visible: !!Services.weather.snapshot
            name: view.weatherSymbol(Services.weather.snapshot)
            size: 15
            multicolor: true
        }
    }
    Component {
        id: calendarLeading
        SymbolImage {
            name: "calendar"
            size: 13
            color: view.nextEvent ? view.nextEvent.color : Color.systemRedDark
        }
    }
    Component {
        id: focusLeading
        Item {
            implicitWidth: 20
            implicitHeight: 20
            ProgressRing {
                anchors.fill: parent
                progress: Services.focus.progress
                lineWidth: 2.4
                color: view.focusTint
                track: Color.white(0.14)
            }
            SymbolImage {
                anchors.centerIn: parent
                name: view.focusPause ? "cup.and.saucer.fill" : "brain.head.profile"
                size: 8
                color: view.focusTint
            }
        }
    }
    Component {
        id: soundLeading
        SymbolImage {
            name: Services.audio.volumeSymbol
            size: 13
            color: "white"
        }
    }
    Component {
        id: devicesLeading
        Item {
            implicitWidth: view.accessory ? accessorySymbol.implicitWidth : 24
            implicitHeight: view.accessory ? accessorySymbol.implicitHeight : 11
            SymbolImage {
                id: accessorySymbol
                anchors.centerIn: parent
                visible: !!view.accessory
                name: view.accessory ? view.accessory.symbol : ""
                size: 14
                color: "white"
            }
            BatteryGlyph {
                anchors.fill: parent
                visible: !view.accessory
                level: view.power.level / 100
                charging: view.power.isCharging
                tint: IslandViewRules.batteryTint(view.power.isCharging, view.power.isPluggedIn,
                                                  view.power.isCharged, view.power.lowPowerMode, view.power.level)
            }
        }
    }
    Component {
        id: shelfLeading
        SymbolImage {
            name: "tray.full.fill"
            size: 13
            color: Color.systemBlueDark
        }
    }
    Component {
        id: slackLeading
        IslandPageHost {
            viewName: "SlackIconView"
            model: view.model
            implicitWidth: 18
            implicitHeight: 18
            properties: ({ "size": 18 })
        }
    }
    Component {
        id: claudeLeading
        Item {
            implicitWidth: 22
            implicitHeight: 14
            ClawdMascot {
                anchors.fill: parent
                color: Color.claude
                eye: "black"
            }
        }
    }
    Component {
        id: codexLeading
        Item {
            implicitWidth: 19
            implicitHeight: 19
            CodexLogo {
                anchors.fill: parent
                fill: "white"
                ink: "black"
            }
        }
    }

    // Trailing side.

    Component {
        id: musicTrailing
        Item {
            implicitWidth: Services.settings.liveBars ? bars.implicitWidth : still.implicitWidth
            implicitHeight: Services.settings.liveBars ? 13 : still.implicitHeight
            LiveBars {
                id: bars
                anchors.fill: parent
                visible: Services.settings.liveBars
                isPlaying: view.playing
                color: view.nowPlaying.accent
                barCount: 4
                barWidth: 2.6
            }
            SymbolImage {
                id: still
                anchors.centerIn: parent
                visible: !Services.settings.liveBars
                name: view.playing ? "waveform" : "pause.fill"
                size: 12
                color: view.nowPlaying.accent
            }
        }
    }
    Component {
        id: weatherTrailing
        IslandLabel {
            visible: !!Services.weather.snapshot
            text: Services.weather.snapshot ? IslandViewRules.temperatureText(Services.weather.snapshot.temperature) : ""
            size: 13
            weight: Font.DemiBold
        }
    }
    Component {
        id: calendarTrailing
        MonoDigitText {
            visible: !!view.nextEvent
            text: view.nextEvent ? IslandViewRules.eventLabel(view.nextEvent.start, view.nextEvent.end, Services.calendar.now) : ""
            font.pixelSize: 11
            font.weight: Font.DemiBold
            color: view.nextEvent && IslandViewRules.eventInProgress(view.nextEvent.start, view.nextEvent.end, Services.calendar.now)
                   ? view.nextEvent.color : "white"
        }
    }
    Component {
        id: focusTrailing
        MonoDigitText {
            text: IslandViewRules.timeText(Services.focus.remaining)
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: view.focusTint
        }
    }
    Component {
        id: soundTrailing
        MonoDigitText {
            text: Services.audio.isMuted ? "Muet" : IslandViewRules.percentText(Services.audio.volume * 100)
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: "white"
        }
    }
    Component {
        id: devicesTrailing
        MonoDigitText {
            text: IslandViewRules.levelText(view.accessory ? (view.accessory.mainLevel ?? 0) : view.power.level)
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: !view.accessory && view.power.isCharging ? Color.systemGreenDark : "white"
        }
    }
    Component {
        id: shelfTrailing
        IslandPageHost {
            viewName: "CountBadge"
            model: view.model
            properties: ({ "count": Services.shelf.count })
        }
    }
    Component {
        id: slackTrailing
        Rectangle {
            readonly property string badge: Services.slack.badge ?? "0"
            implicitWidth: Math.max(18, badgeText.implicitWidth + 12)
            implicitHeight: 17
            radius: height / 2
            color: Color.systemRedDark
            MonoDigitText {
                id: badgeText
                anchors.centerIn: parent
                text: parent.badge
                font.pixelSize: 11
                font.weight: Font.Bold
                color: "white"
            }
        }
    }
    Component {
        id: claudeTrailing
        MonoDigitText {
            text: IslandViewRules.percentText(view.claudeFiveHour ? view.claudeFiveHour.utilization : 0)
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: IslandViewRules.usageColor(view.claudeFiveHour ? view.claudeFiveHour.utilization : NaN, Color.claude)
        }
    }
    Component {
        id: codexTrailing
        MonoDigitText {
            text: IslandViewRules.percentText(view.codexFiveHour ? view.codexFiveHour.utilization : 0)
            font.pixelSize: 12
            font.weight: Font.DemiBold
            color: IslandViewRules.usageColor(view.codexFiveHour ? view.codexFiveHour.utilization : NaN, Color.codex)
        }
    }
}
