import QtQuick
import QtQuick.Controls.Basic
import Orvo

// Every outside source of the island and every permission it needs, one row
// each, with the button that leads to where it is changed.
SettingsForm {
    id: pane

    property Services services
    property SettingsRouter router

    // A tile, the title over what the source does now, the status pill and
    // the row's button, which reports the row's name.
    component ConnectionRowView: Item {
        id: row

        // The section's rows and this row's place among them: the delegate
        // stays while the rows are recomputed, so a press is never lost to
        // a refresh.
        property var rows: []
        required property int index
        readonly property var modelData: rows[index] || ({})

        signal activated(string name)

        // The button's name says which row it acts for: "Connecter…" on
        // the Claude row reads "Connecter Claude…".
        function spokenAction(action, title) {
            const dots = action.endsWith("\u2026")
            return (dots ? action.slice(0, -1) : action) + " " + title + (dots ? "\u2026" : "")
        }

        objectName: modelData.name
        width: parent ? parent.width : 0
        implicitHeight: Math.max(30, texts.implicitHeight) + 2 * 2 + 2 * 7

        Rectangle {
            visible: row.index > 0
            x: 12
            width: row.width - 12
            height: 1
            color: Qt.rgba(1, 1, 1, 0.07)
        }

        SettingsIcon {
            id: tile
            x: 12
            anchors.verticalCenter: parent.verticalCenter
            symbol: row.modelData.symbol
            color: row.modelData.color
            size: 30
        }

        Column {
            id: texts
            anchors.left: tile.right
            anchors.leftMargin: 12
            anchors.right: pill.left
            anchors.rightMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            spacing: 2

            Text {
                objectName: row.objectName + ".title"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: row.modelData.title
                elide: Text.ElideRight
                font.family: Fonts.ui
                font.pixelSize: 13
                font.weight: Font.Medium
                color: Brand.text
            }
            Text {
                objectName: row.objectName + ".detail"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: Typography.french(row.modelData.detail)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Fonts.ui
                font.pixelSize: 11
                color: Brand.muted
            }
        }

        StatusPill {
            id: pill
            objectName: row.objectName + ".status"
            anchors.right: button.left
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: row.modelData.statusText
            color: row.modelData.statusColor
        }

        SettingsButton {
            id: button
            objectName: row.objectName + ".button"
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            small: true
            // No button where nothing can be done on this desktop.
            visible: text !== ""
            text: row.modelData.actionTitle
            Accessible.name: row.spokenAction(row.modelData.actionTitle || "", row.modelData.title || "")
            Accessible.description: Typography.french(row.modelData.detail || "")
            onClicked: row.activated(row.modelData.name)
        }
    }

    ConnectionsPanePresenter {
        id: presenter
        services: pane.services
        router: pane.router
    }

    Component.onCompleted: presenter.appeared()

    PaneHeader {
        pane: "connections"
        text: presenter.texts.header
    }

    SettingsSection {
        header: presenter.texts.services

        Repeater {
            model: presenter.serviceRowCount
            ConnectionRowView {
                rows: presenter.serviceRows
                onActivated: name => presenter.activate(name)
            }
        }
    }

    SettingsSection {
        header: presenter.texts.permissions
        footer: presenter.texts.permissionsFooter

        Repeater {
            model: presenter.permissionRowCount
            ConnectionRowView {
                rows: presenter.permissionRows
                onActivated: name => presenter.activate(name)
            }
        }
    }
}
