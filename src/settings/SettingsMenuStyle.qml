pragma Singleton
import QtQuick
import Orvo

// The colours of open lists and menus in the settings window and the island:
// every text state reads at a contrast of at least 4.5:1 on its background.
QtObject {
    readonly property color background: Qt.rgba(36 / 255, 36 / 255, 40 / 255, 1)
    readonly property color rim: Qt.rgba(1, 1, 1, 0.14)
    readonly property color text: Brand.text
    // The brand's violet, darkened until white reads on it.
    readonly property color highlight: Qt.rgba(112 / 255, 72 / 255, 220 / 255, 1)
    readonly property color highlightedText: "white"
    readonly property color disabledText: Qt.rgba(150 / 255, 150 / 255, 156 / 255, 1)
}
