import QtQuick
import Orvo

// A pane whose own view is not built yet: its header alone.
SettingsForm {
    id: pane

    property Services services
    property SettingsRouter router

    PaneHeader {
        pane: pane.router ? pane.router.paneName : ""
    }
}
