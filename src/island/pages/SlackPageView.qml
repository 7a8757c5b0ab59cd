import QtQuick
import Orvo

// The Slack page: Slack's icon, its status and unread pill, a button that
// opens it, then the two newest notifications, or why they cannot be shown.
Item {
    id: page

    property IslandModel model
    readonly property SlackService slack: Services.slack
    readonly property AppSettings settings: Services.settings
    readonly property int body: SlackPagePresenter.bodyCase(slack.isInstalled, settings.slackContent,
                                                        slack.contentAccess, slack.notifications.length)

    implicitWidth: 480
    implicitHeight: column.implicitHeight + 4

    Column {
        id: column
        y: 4
        width: parent.width
        // 8 points between the header and the body, closed up when two
        // notification rows would not fit the page.
        spacing: IslandViewRules.fittedSpacing(
                     8, 3,
                     header.height + (message.visible ? message.height : 0)
                     + (accessPrompt.visible ? accessPrompt.height : 0) + (rows.visible ? rows.height : 0),
                     1, page.height - y)

        Row {
            id: header
            width: parent.width
            spacing: 10
            SlackIconView {
                anchors.verticalCenter: parent.verticalCenter
                size: 28
            }
            Column {
                id: titles
                anchors.verticalCenter: parent.verticalCenter
                width: parent.width - 28 - (pill.visible ? pill.width + header.spacing : 0) - open.width
                       - 3 * header.spacing
                Text {
                    text: "Slack"
                    textFormat: Text.PlainText
                    font.family: Fonts.ui
                    font.pixelSize: 13
                    font.weight: Font.DemiBold
                    color: "white"
                }
                Text {
                    objectName: "status"
                    width: parent.width
                    text: SlackPagePresenter.status(page.slack.isInstalled, page.slack.isRunning, page.slack.badge)
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Fonts.ui
                    font.pixelSize: 11
                    color: Color.secondaryOnBlack
                }
            }
            Rectangle {
                id: pill
                objectName: "pill"
                visible: page.slack.badge !== null && page.slack.badge !== undefined
                anchors.verticalCenter: parent.verticalCenter
                width: pillText.implicitWidth + 16
                height: pillText.implicitHeight + 6
                radius: height / 2
                color: Color.systemRedDark
                Text {
                    id: pillText
                    anchors.centerIn: parent
                    text: SlackPagePresenter.pill(page.slack.badge)
                    textFormat: Text.PlainText
                    font.family: Fonts.ui
                    font.pixelSize: 11
                    font.weight: Font.Bold
                    color: "white"
                }
            }
            IslandCapsuleButton {
                id: open
                objectName: "open"
                anchors.verticalCenter: parent.verticalCenter
                text: page.slack.isRunning ? "Ouvrir" : "Lancer"
                onClicked: page.slack.openSlack()
            }
        }

        // Cases 1, 3 and 5: a message.
        Text {
            id: message
            objectName: "message"
            visible: page.body === 1 || page.body === 3 || page.body === 5
            width: parent.width
            topPadding: 8
            text: Typography.french(SlackPagePresenter.message(page.body, page.slack.hasUnread))
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            font.family: Fonts.ui
            font.pixelSize: 11
            color: Color.secondaryOnBlack
        }

        // Case 2: the access prompt.
        Item {
            id: accessPrompt
            objectName: "accessPrompt"
            visible: page.body === 2
            width: parent.width
            height: visible ? Math.max(promptText.implicitHeight, allow.implicitHeight) + 6 : 0
            SymbolImage {
                id: lock
                y: 6 + (parent.height - 6 - height) / 2
                name: "lock.fill"
                size: 12
                color: Color.secondaryOnBlack
            }
            Text {
                id: promptText
                x: lock.width + 8
                y: 6 + (parent.height - 6 - height) / 2
                width: allow.x - x - 8
                text: Typography.french("Pour voir l'expéditeur et le message, autorisez Veyra à lire les notifications du bureau.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.family: Fonts.ui
                font.pixelSize: 11
                color: Color.secondaryOnBlack
            }
            IslandCapsuleButton {
                id: allow
                objectName: "allow"
                x: parent.width - width
                y: 6 + (parent.height - 6 - height) / 2
                text: "Autoriser…"
                prominent: true
                onClicked: Services.permissions.beginFullDiskAccess()
            }
        }

        // Case 4: the two newest notifications.
        Column {
            id: rows
            objectName: "rows"
            visible: page.body === 4
            width: parent.width
            spacing: 6
            Repeater {
                model: page.body === 4 ? page.slack.notifications.slice(0, 2) : []
                IslandPressable {
                    id: rowButton
                    required property var modelData
                    objectName: "row-" + modelData.id
                    Accessible.role: Accessible.Button
                    Accessible.name: modelData.subtitle.length > 0 ? modelData.title + " · " + modelData.subtitle : modelData.title
                    Accessible.description: page.settings.slackHidePreview ? "Message masqué" : modelData.body
                    width: parent.width
                    implicitHeight: rowContent.implicitHeight + 12
                                        onClicked: page.slack.openSlack()
                    background: Rectangle {
                        radius: 11
                        color: Qt.rgba(1, 1, 1, 0.07)
                    }
                    contentItem: Item {
                        Row {
                            id: rowContent
                            x: 10
                            y: 6
                            width: rowButton.width - 20
                            spacing: 9
                            Rectangle {
                                y: 5
                                width: 6
                                height: 6
                                radius: 3
                                color: Color.slack
                            }
                            Column {
                                width: parent.width - 6 - 9
                                spacing: 1
                                Item {
                                    width: parent.width
                                    height: Math.max(rowTitle.implicitHeight, when.implicitHeight)
                                    Text {
                                        id: rowTitle
                                        objectName: "title"
                                        width: Math.min(implicitWidth, parent.width - when.width - 4
                                                        - (rowSubtitle.visible ? rowSubtitle.width + 6 : 0))
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: rowButton.modelData.title
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font.family: Fonts.ui
                                        font.pixelSize: 12
                                        font.weight: Font.DemiBold
                                        color: "white"
                                    }
                                    Text {
                                        id: rowSubtitle
                                        objectName: "subtitle"
                                        visible: rowButton.modelData.subtitle.length > 0
                                        x: rowTitle.width + 6
                                        width: Math.min(implicitWidth, Math.max(0, parent.width * 0.4))
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: rowButton.modelData.subtitle
                                        textFormat: Text.PlainText
                                        elide: Text.ElideRight
                                        maximumLineCount: 1
                                        font.family: Fonts.ui
                                        font.pixelSize: 11
                                        color: Color.secondaryOnBlack
                                    }
                                    Text {
                                        id: when
                                        objectName: "when"
                                        anchors.right: parent.right
                                        anchors.verticalCenter: parent.verticalCenter
                                        text: SlackPagePresenter.relative(rowButton.modelData.date, SlackPagePresenter.now())
                                        textFormat: Text.PlainText
                                        font.family: Fonts.ui
                                        font.pixelSize: 10
                                        color: Color.tertiaryOnBlack
                                    }
                                }
                                Text {
                                    objectName: "body"
                                    width: parent.width
                                    text: page.settings.slackHidePreview ? "Message masqué" : rowButton.modelData.body
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    maximumLineCount: 1
                                    font.family: Fonts.ui
                                    font.pixelSize: 11
                                    color: Color.secondaryOnBlack
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
