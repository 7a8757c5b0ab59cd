import QtQuick
import Orvo

// "Connexion" of the Claude and Codex panes: the state of the service (a
// pill, or the failure message in red on at most two lines) and "Tester".
SettingsRow {
    id: row

    required property UsagePanePresenter presenter
    readonly property var state: presenter.connection

    label: presenter.texts.connectionRow

    StatusPill {
        objectName: row.objectName + ".pill"
        Accessible.name: row.accessibleName + " : " + text
        Accessible.ignored: !visible
        anchors.verticalCenter: parent.verticalCenter
        visible: !row.state.failed
        text: row.state.failed ? "" : row.state.text
        color: row.state.color
    }
    Text {
        objectName: row.objectName + ".message"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        Accessible.ignored: !visible
        anchors.verticalCenter: parent.verticalCenter
        visible: row.state.failed
        width: visible ? Math.min(implicitWidth, Math.max(120, row.width * 0.55)) : 0
        text: row.state.failed ? Typography.french(row.state.text) : ""
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignRight
        font.family: Fonts.ui
        font.pixelSize: 11
        color: row.state.color
    }
    SettingsButton {
        objectName: row.objectName + ".test"
        anchors.verticalCenter: parent.verticalCenter
        small: true
        text: row.presenter.texts.test
        Accessible.name: text + " : " + row.accessibleName
        Accessible.description: Typography.french(row.state.text || "")
        onClicked: row.presenter.test()
    }
}
