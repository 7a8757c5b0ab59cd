import QtQuick
import Orvo

// Every component of the view kit in its main states. Each child of the
// column with an objectName is saved as gallery/<objectName>.png.
Rectangle {
    id: gallery
    color: "black"
    width: 560
    height: column.implicitHeight + 24

    component Caption: Text {
        color: Color.tertiaryOnBlack
        font.family: Fonts.ui
        font.pixelSize: 10
    }

    Column {
        id: column
        x: 12
        y: 12
        spacing: 16

        Row {
            objectName: "brand"
            spacing: 20
            Rectangle {
                width: 300; height: 96; radius: 12
                color: Brand.night
                Row {
                    anchors.centerIn: parent
                    spacing: 14
                    BrandBlob { size: 56; anchors.verticalCenter: parent.verticalCenter }
                    BrandWordmark { size: 30; anchors.verticalCenter: parent.verticalCenter }
                }
            }
            Rectangle {
                width: 96; height: 96; radius: 12
                gradient: Gradient {
                    GradientStop { position: 0; color: Brand.gold }
                    GradientStop { position: 0.5; color: Brand.gradientMiddle }
                    GradientStop { position: 1; color: Brand.violet }
                }
            }
        }

        Row {
            objectName: "marks"
            spacing: 20
            ClawdMascot { width: 96; height: 60; color: Color.claude; eye: "black" }
            Rectangle {
                width: 72; height: 72; color: Color.codex; radius: 12
                CodexLogo { anchors.centerIn: parent; width: 56; height: 56; fill: "white"; ink: Color.codex }
            }
            SymbolImage { name: "orvo.claude"; size: 40; ink: "black" }
            SymbolImage { name: "orvo.codex"; size: 40; ink: "black"; color: "red" }
        }

        Grid {
            objectName: "symbols"
            columns: 12
            spacing: 10
            Repeater {
                model: ["music.note", "play.fill", "pause.fill", "forward.fill", "backward.fill", "gobackward.10",
                        "goforward.30", "speaker.wave.2.fill", "speaker.slash.fill", "airplayaudio", "headphones",
                        "airpods", "hifispeaker.fill", "bolt.fill", "battery.100", "battery.75percent",
                        "externaldrive.fill", "eject.fill", "display", "laptopcomputer", "keyboard.fill",
                        "magicmouse.fill", "gamecontroller.fill", "calendar", "cup.and.saucer.fill",
                        "brain.head.profile", "flag.checkered", "sun.max.fill", "cloud.sun.fill", "cloud.rain.fill",
                        "cloud.snow.fill", "cloud.bolt.rain.fill", "moon.stars.fill", "cloud.fog.fill",
                        "tray.full.fill", "tray.and.arrow.down.fill", "bubble.left.and.bubble.right.fill",
                        "bell.badge.fill", "gearshape.fill", "lock.fill", "location.fill", "xmark",
                        "exclamationmark.triangle.fill", "checkmark.seal.fill", "chevron.up", "chevron.down",
                        "waveform", "wifi"]
                SymbolImage { required property string modelData; name: modelData; size: 18; color: "white" }
            }
        }

        Row {
            objectName: "livebars"
            spacing: 24
            LiveBars { isPlaying: true; color: Color.systemGreenDark; barCount: 4; height: 16; barWidth: 3 }
            LiveBars { isPlaying: true; color: "white"; barCount: 7; height: 24; barWidth: 3 }
            LiveBars { isPlaying: false; color: "white"; barCount: 5; height: 24; barWidth: 3 }
            LiveBars { isPlaying: true; color: Color.systemPinkDark; barCount: 0; height: 24; barWidth: 3 }
        }

        Column {
            objectName: "marquee"
            spacing: 6
            MarqueeText { width: 220; text: "Un titre court"; size: 15; weight: Font.DemiBold }
            MarqueeText { width: 220; text: "Un titre bien trop long pour tenir sur la ligne · Artiste"; size: 15; color: Color.secondaryOnBlack }
        }

        Row {
            objectName: "gauges"
            spacing: 18
            ProgressRing { width: 44; height: 44; progress: 0.62; lineWidth: 5; color: Color.claude; track: Qt.rgba(1, 1, 1, 0.15) }
            ProgressRing { width: 44; height: 44; progress: 0; lineWidth: 5; color: Color.codex; track: Qt.rgba(1, 1, 1, 0.15) }
            ProgressRing { width: 44; height: 44; progress: 1.4; lineWidth: 5; color: Color.systemGreenDark; track: Qt.rgba(1, 1, 1, 0.15) }
            Column {
                spacing: 6
                anchors.verticalCenter: parent.verticalCenter
                BatteryGlyph { width: 40; height: 18; level: 0.5; tint: Color.systemGreenDark }
                BatteryGlyph { width: 40; height: 18; level: 0.08; tint: Color.systemRedDark }
                BatteryGlyph { width: 40; height: 18; level: 0.8; charging: true; tint: Color.systemGreenDark }
            }
            BatteryGlyph { width: 26; height: 12; level: 1; tint: Color.systemYellowDark; anchors.verticalCenter: parent.verticalCenter }
        }

        Row {
            objectName: "artwork"
            spacing: 14
            ArtworkView { size: 64 }
            ArtworkView { size: 64; source: Brand.blobUrl }
            ArtworkView { size: 40; source: Brand.blobUrl; radius: 4 }
            ArtworkView { size: 28 }
        }

        Column {
            objectName: "controls"
            spacing: 12
            Row {
                spacing: 16
                CapsuleSlider { width: 200; value: 0.35; tint: "white"; anchors.verticalCenter: parent.verticalCenter }
                CapsuleSlider { width: 120; value: 0; tint: Color.systemBlueDark; anchors.verticalCenter: parent.verticalCenter }
                CapsuleSlider { width: 120; value: 1.3; tint: Color.systemOrangeDark; anchors.verticalCenter: parent.verticalCenter }
            }
            Row {
                spacing: 10
                IslandButton { size: 36; symbol: "backward.fill"; symbolSize: 16 }
                IslandButton { size: 44; symbol: "pause.fill"; symbolSize: 22 }
                IslandButton { size: 36; symbol: "forward.fill"; symbolSize: 16 }
                IslandButton { size: 28; symbol: "gearshape.fill"; symbolSize: 13; symbolColor: Color.secondaryOnBlack }
                IslandCapsuleButton { text: "Ouvrir"; anchors.verticalCenter: parent.verticalCenter }
                IslandCapsuleButton { text: "Rejoindre"; prominent: true; anchors.verticalCenter: parent.verticalCenter }
            }
            Row {
                spacing: 10
                MonoDigitText { text: "12:07"; font.pixelSize: 22; font.weight: Font.DemiBold }
                MonoDigitText { text: "11:11"; font.pixelSize: 22; font.weight: Font.DemiBold }
                Text { text: "Réunion 👀"; color: "white"; font.family: Fonts.ui; font.pixelSize: 18 }
            }
        }

        Row {
            objectName: "settingsicons"
            spacing: 10
            SettingsIcon { symbol: "music.note"; color: Color.systemPinkDark; size: 28 }
            SettingsIcon { symbol: "cloud.sun.fill"; color: Color.systemBlueDark; size: 28 }
            SettingsIcon { symbol: "calendar"; color: Color.systemRedDark; size: 28 }
            SettingsIcon { symbol: "brain.head.profile"; color: Color.systemOrangeDark; size: 28 }
            SettingsIcon { symbol: "bubble.left.and.bubble.right.fill"; color: Color.slack; size: 28 }
            SettingsIcon { symbol: "orvo.claude"; color: Color.claude; size: 28 }
            SettingsIcon { symbol: "orvo.codex"; color: Color.codex; size: 28 }
            SettingsIcon { symbol: "gearshape.fill"; color: "#8e8e93"; size: 40 }
        }
    }
}
