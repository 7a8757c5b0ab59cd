import QtQuick
import Orvo

// One wings-style transient beside the notch: volume, audio route, charging,
// accessory, drive, display and shelf. Banner kinds draw nothing here.
Item {
    id: view

    required property IslandModel model
    property int kind: Transient.None
    property var payload: ({})

    readonly property var leadingFor: ({
        [Transient.Volume]: volumeLeading,
        [Transient.AudioRoute]: routeLeading,
        [Transient.Charging]: chargingLeading,
        [Transient.Peripheral]: namedLeading,
        [Transient.Drive]: namedLeading,
        [Transient.Display]: namedLeading,
        [Transient.Shelf]: shelfLeading
    })
    readonly property var trailingFor: ({
        [Transient.Volume]: volumeTrailing,
        [Transient.AudioRoute]: routeTrailing,
        [Transient.Charging]: chargingTrailing,
        [Transient.Peripheral]: connectionTrailing,
        [Transient.Drive]: connectionTrailing,
        [Transient.Display]: connectionTrailing,
        [Transient.Shelf]: shelfTrailing
    })
    readonly property bool drawn: kind in leadingFor
    readonly property color chargingColor: IslandViewRules.chargingColor(payload.level ?? 0, !!payload.isPluggedIn)
    readonly property Item leadingItem: layout.leadingItem
    readonly property Item trailingItem: layout.trailingItem

    // What the wings say, for assistive technologies: read as a
    // notification, once, when they appear; a level that moves while they
    // stay is not read again.
    readonly property var spoken: {
        const connected = kind === Transient.Drive ? !!payload.mounted : !!payload.connected
        switch (kind) {
        case Transient.Volume:
            return [payload.muted ? "Volume coupé" : "Volume " + IslandViewRules.levelText(Math.round((payload.level ?? 0) * 100)),
                    payload.device ?? ""]
        case Transient.AudioRoute:
            return [payload.name ?? "", "Sortie audio"]
        case Transient.Charging:
            return [IslandViewRules.chargingStatus(!!payload.isCharging, !!payload.isPluggedIn),
                    IslandViewRules.levelText(payload.level ?? 0)]
        case Transient.Peripheral:
        case Transient.Drive:
        case Transient.Display:
            return [payload.name ?? "", IslandViewRules.connectionText(kind, connected)]
        case Transient.Shelf:
            return ["Étagère", "+" + (payload.added ?? 0)]
        }
        return ["", ""]
    }
    TransientNotice {
        objectName: "notice"
        title: view.drawn ? view.spoken[0] : ""
        subtitle: view.drawn ? view.spoken[1] : ""
    }

    WingsLayout {
        id: layout
        visible: view.drawn
        model: view.model
        leading: view.leadingFor[view.kind] ?? null
        trailing: view.trailingFor[view.kind] ?? null
    }

    Component {
        id: volumeLeading
        Row {
            spacing: 7
            // The speaker: crossed out when muted, else its three waves lit
            // in proportion to the level (the others dimmed).
            Item {
                id: speakerGlyph
                objectName: "speakerGlyph"
                readonly property bool muted: !!view.payload.muted
                readonly property int litWaves: muted ? 0 : IslandViewRules.speakerWaves(view.payload.level ?? 0)
                width: 20
                height: speaker.implicitHeight
                anchors.verticalCenter: parent.verticalCenter
                SymbolImage {
                    id: speaker
                    x: speakerGlyph.muted ? (parent.width - width) / 2 : -1
                    anchors.verticalCenter: parent.verticalCenter
                    name: speakerGlyph.muted ? "speaker.slash.fill" : "speaker.fill"
                    size: 13
                    color: "white"
                }
                Repeater {
                    model: speakerGlyph.muted ? 0 : 3
                    Item {
                        required property int index
                        readonly property real radius: 2.8 + 2.6 * index
                        objectName: "wave"
                        readonly property bool lit: index < speakerGlyph.litWaves
                        // Centred just right of the cone, so the first wave clears it.
                        x: 8.2
                        y: (speakerGlyph.height - height) / 2
                        width: radius + 1
                        height: Math.min(2 * radius, 2 * radius * 0.8)
                        clip: true
                        opacity: lit ? 1 : 0.25
                        Rectangle {
                            x: -parent.radius
                            y: (parent.height - height) / 2
                            width: 2 * parent.radius
                            height: width
                            radius: parent.radius
                            color: "transparent"
                            border.width: 1.5
                            border.color: "white"
                        }
                    }
                }
            }
            IslandLabel {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(0, layout.sideWidth - 27))
                text: view.payload.device ?? ""
                size: 11
                weight: Font.Medium
                color: Color.secondaryOnBlack
            }
        }
    }
    Component {
        id: volumeTrailing
        Item {
            implicitWidth: 66
            implicitHeight: 5
            Rectangle {
                anchors.fill: parent
                radius: height / 2
                color: Color.white(0.2)
            }
            Rectangle {
                objectName: "volumeFill"
                width: IslandViewRules.volumeFill(view.payload.level ?? 0, !!view.payload.muted, parent.width)
                height: parent.height
                radius: height / 2
                color: "white"
            }
        }
    }
    Component {
        id: routeLeading
        SymbolImage {
            name: view.payload.symbol ?? ""
            size: 14
            color: "white"
        }
    }
    Component {
        id: routeTrailing
        IslandLabel {
            text: view.payload.name ?? ""
            size: 11
            weight: Font.DemiBold
        }
    }
    Component {
        id: chargingLeading
        IslandLabel {
            text: IslandViewRules.chargingStatus(!!view.payload.isCharging, !!view.payload.isPluggedIn)
            size: 12
            weight: Font.DemiBold
            color: view.chargingColor
            elide: Text.ElideNone
        }
    }
    Component {
        id: chargingTrailing
        Row {
            spacing: 6
            MonoDigitText {
                anchors.verticalCenter: parent.verticalCenter
                text: IslandViewRules.levelText(view.payload.level ?? 0)
                font.pixelSize: 12
                font.weight: Font.DemiBold
                color: view.chargingColor
            }
            BatteryGlyph {
                anchors.verticalCenter: parent.verticalCenter
                width: 25
                height: 11.5
                level: (view.payload.level ?? 0) / 100
                charging: !!view.payload.isPluggedIn
                tint: view.chargingColor
            }
        }
    }
    Component {
        id: namedLeading
        Row {
            spacing: 6
            SymbolImage {
                id: icon
                anchors.verticalCenter: parent.verticalCenter
                name: view.kind === Transient.Drive ? "externaldrive.fill"
                    : view.kind === Transient.Display ? "display" : (view.payload.symbol ?? "")
                size: view.kind === Transient.Peripheral ? 14 : 13
                color: "white"
            }
            IslandLabel {
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, Math.max(0, layout.sideWidth - icon.width - 6))
                text: view.payload.name ?? ""
                size: 11
                weight: Font.Medium
            }
        }
    }
    Component {
        id: connectionTrailing
        IslandLabel {
            readonly property bool connected: view.kind === Transient.Drive ? !!view.payload.mounted : !!view.payload.connected
            text: IslandViewRules.connectionText(view.kind, connected)
            size: 11
            weight: Font.DemiBold
            color: connected ? Color.systemGreenDark : Color.secondaryOnBlack
            elide: Text.ElideNone
        }
    }
    Component {
        id: shelfLeading
        Row {
            spacing: 6
            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                name: "tray.and.arrow.down.fill"
                size: 13
                color: Color.systemBlueDark
            }
            IslandLabel {
                anchors.verticalCenter: parent.verticalCenter
                text: "Étagère"
                size: 11
                weight: Font.DemiBold
                color: Color.systemBlueDark
                elide: Text.ElideNone
            }
        }
    }
    Component {
        id: shelfTrailing
        MonoDigitText {
            text: "+" + (view.payload.added ?? 0)
            font.pixelSize: 12
            font.weight: Font.Bold
            color: Color.systemBlueDark
        }
    }
}
