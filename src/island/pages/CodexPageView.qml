import QtQuick
import Orvo

// The Codex page: the ring of the main window and the rows of both windows,
// or the connect, failure and loading displays (worked out by
// CodexPagePresenter).
Item {
    id: page

    property IslandModel model

    CodexPagePresenter {
        id: presenter
        service: Services.codex
        settings: Services.settings
    }

    UsagePageBody {
        anchors.fill: parent
        presenter: presenter
        model: page.model
    }
}
