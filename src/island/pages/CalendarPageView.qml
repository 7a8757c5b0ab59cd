import QtQuick
import Orvo

// The calendar page: today's weekday tile on the left (a tap opens the
// calendar application); on the right the connect prompt, up to three of
// today's events, or the empty-day message with a glance at tomorrow.
Item {
    id: page

    property IslandModel model

    implicitWidth: 420
    implicitHeight: 120

    CalendarPagePresenter {
        id: presenter
        calendar: Services.calendar
    }

    Row {
        y: 2
        width: parent.width
        spacing: 18

        // The weekday tile.
        Item {
            id: tile
            objectName: "weekdayTile"
            width: 74
            height: tileColumn.y + tileColumn.height
            Column {
                id: tileColumn
                y: 6
                spacing: -4
                IslandLabel {
                    objectName: "weekday"
                    text: presenter.weekday
                    size: 11
                    weight: Font.DemiBold
                    color: Color.systemRedDark
                }
                IslandLabel {
                    objectName: "dayOfMonth"
                    text: presenter.day
                    size: 42
                }
            }
            TapHandler {
                onTapped: presenter.openCalendarApp()
            }
        }

        Item {
            id: content
            width: parent.width - tile.width - parent.spacing
            height: page.height - parent.y

            // The connect prompt.
            Column {
                objectName: "connectPrompt"
                visible: presenter.content === CalendarPagePresenter.Prompt
                y: 6
                width: parent.width
                spacing: 6
                IslandLabel {
                    text: "Connectez votre agenda"
                    size: 13
                    weight: Font.DemiBold
                }
                IslandLabel {
                    width: parent.width
                    text: Typography.french("Google Agenda, Exchange, CalDAV : tout ce qui est dans les comptes en ligne.")
                    size: 11
                    color: Color.secondaryOnBlack
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                }
                Row {
                    topPadding: 2
                    spacing: 8
                    IslandCapsuleButton {
                        objectName: "primaryButton"
                        anchors.verticalCenter: parent.verticalCenter
                        prominent: true
                        text: presenter.primaryTitle
                        onClicked: presenter.primaryAction()
                    }
                    IslandCapsuleButton {
                        objectName: "addAccountButton"
                        anchors.verticalCenter: parent.verticalCenter
                        text: "Ajouter Google…"
                        onClicked: presenter.addAccount()
                    }
                }
            }

            // Today's events.
            Column {
                objectName: "eventList"
                visible: presenter.content === CalendarPagePresenter.List
                width: parent.width
                spacing: 7
                Repeater {
                    model: presenter.rows
                    delegate: Item {
                        id: row
                        required property string key
                        required property string title
                        required property string subtitle
                        required property bool ongoing
                        required property color color
                        required property bool hasLink
                        objectName: "eventRow"
                        width: content.width
                        height: Math.max(texts.implicitHeight, joinButton.visible ? joinButton.height : 0)
                        Rectangle {
                            width: 3
                            height: parent.height
                            radius: 1.5
                            color: row.color
                        }
                        Column {
                            id: texts
                            x: 12
                            width: (joinButton.visible ? joinButton.x - 6 : row.width) - x
                            spacing: 1
                            IslandLabel {
                                objectName: "eventTitle"
                                width: parent.width
                                text: row.title
                                size: 13
                                weight: Font.DemiBold
                                color: Color.white(0.92)
                            }
                            IslandLabel {
                                objectName: "eventSubtitle"
                                width: parent.width
                                text: row.subtitle
                                size: 11
                                color: row.ongoing ? row.color : Color.secondaryOnBlack
                            }
                        }
                        IslandButton {
                            id: joinButton
                            objectName: "joinButton"
                            visible: row.hasLink
                            x: row.width - width
                            size: 26
                            symbol: "video.fill"
                            symbolSize: 12
                            symbolColor: row.color
                            help: "Rejoindre la visio"
                            onClicked: presenter.join(row.key)
                        }
                    }
                }
                IslandLabel {
                    objectName: "moreLine"
                    visible: presenter.moreText !== ""
                    text: presenter.moreText
                    size: 10
                    weight: Font.Medium
                    color: Color.tertiaryOnBlack
                }
            }

            // Nothing left today.
            Column {
                objectName: "emptyDay"
                visible: presenter.content === CalendarPagePresenter.Empty
                y: 8
                width: parent.width
                spacing: 6
                IslandLabel {
                    text: "Plus rien aujourd'hui"
                    size: 13
                    weight: Font.DemiBold
                }
                IslandLabel {
                    objectName: "emptyDetail"
                    width: parent.width
                    text: Typography.french(presenter.emptyDetail)
                    size: 11
                    color: Color.secondaryOnBlack
                    wrapMode: Text.WordWrap
                    maximumLineCount: 2
                }
            }
        }
    }
}
