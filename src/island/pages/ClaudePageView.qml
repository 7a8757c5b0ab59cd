import QtQuick
import Orvo

// The Claude page: the five-hour ring and the weekly rows, or the connect,
// failure and reading displays (all worked out by ClaudePagePresenter).
Item {
    id: page

    property IslandModel model

    ClaudePagePresenter {
        id: presenter
        service: Services.claude
        settings: Services.settings
    }

    UsagePageBody {
        anchors.fill: parent
        presenter: presenter
        model: page.model
    }
}
