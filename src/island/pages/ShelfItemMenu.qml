import QtQuick
import QtQuick.Controls as Controls

// The context menu of a shelf tile: open, reveal, send, remove.
Controls.Menu {
    id: menu

    required property Item tileView

    parent: tileView
    // The island's dark style, every text state at 4.5:1 or more (the
    // menu lives in the window's overlay and does not inherit colours).
    palette.window: Qt.rgba(36 / 255, 36 / 255, 40 / 255, 1)
    palette.base: Qt.rgba(36 / 255, 36 / 255, 40 / 255, 1)
    palette.windowText: Qt.rgba(240 / 255, 240 / 255, 240 / 255, 1)
    palette.text: Qt.rgba(240 / 255, 240 / 255, 240 / 255, 1)
    palette.buttonText: Qt.rgba(240 / 255, 240 / 255, 240 / 255, 1)
    palette.highlight: Qt.rgba(112 / 255, 72 / 255, 220 / 255, 1)
    palette.highlightedText: "white"
    palette.light: Qt.rgba(112 / 255, 72 / 255, 220 / 255, 1)
    palette.midlight: Qt.rgba(90 / 255, 56 / 255, 190 / 255, 1)
    palette.mid: Qt.rgba(1, 1, 1, 0.14)
    palette.dark: Qt.rgba(1, 1, 1, 0.14)
    Controls.MenuItem {
        text: "Ouvrir"
        onTriggered: tileView.presenter.open(tileView.path)
    }
    Controls.MenuItem {
        text: "Afficher dans le gestionnaire de fichiers"
        onTriggered: tileView.presenter.reveal(tileView.path)
    }
    Controls.MenuItem {
        text: "Envoyer par KDE Connect"
        onTriggered: tileView.presenter.share(tileView.key)
    }
    Controls.MenuSeparator {}
    Controls.MenuItem {
        text: "Retirer de l'étagère"
        onTriggered: tileView.presenter.remove(tileView.key)
    }
}
