import QtQuick
import Orvo

// The four displays of a usage page (Claude or Codex), drawn from its
// presenter: the usage (ring, rows, footer and refresh button), the connect
// or failure notice with its button, or the reading indicator.
Item {
    id: body

    // a ClaudePagePresenter or a CodexPagePresenter
    property QtObject presenter
    property IslandModel model

    // Usage
    Row {
        id: usage
        visible: body.presenter && body.presenter.display === UsagePagePresenter.Usage
        anchors.centerIn: parent
        anchors.verticalCenterOffset: 1
        spacing: 20
        // Three windows with their reset lines and the footer are taller
        // than the page: the whole display then shrinks to fit, rather than
        // losing its first row and its footer.
        scale: implicitHeight > 0 ? Math.min(1, (body.height - 2) / implicitHeight) : 1

        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 5

            Item {
                width: 80
                height: 80
                anchors.horizontalCenter: parent.horizontalCenter

                ProgressRing {
                    anchors.fill: parent
                    progress: body.presenter ? body.presenter.ringProgress : 0
                    lineWidth: 7
                    color: body.presenter ? body.presenter.ringColor : "white"
                    track: Color.white(0.14)
                }
                Column {
                    anchors.centerIn: parent
                    spacing: -2

                    Row {
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 1
                        Text {
                            id: number
                            text: body.presenter ? body.presenter.ringNumber : ""
                            textFormat: Text.PlainText
                            font.family: Fonts.ui
                            font.pixelSize: 24
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                        Text {
                            anchors.baseline: number.baseline
                            text: "%"
                            font.family: Fonts.ui
                            font.pixelSize: 12
                            font.weight: Font.DemiBold
                            color: "white"
                        }
                    }
                    Text {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: body.presenter ? body.presenter.ringLabel : ""
                        textFormat: Text.PlainText
                        font.family: Fonts.ui
                        font.pixelSize: 9
                        font.weight: Font.DemiBold
                        color: Color.secondaryOnBlack
                    }
                }
            }
            Text {
                anchors.horizontalCenter: parent.horizontalCenter
                visible: text.length > 0
                text: body.presenter ? body.presenter.ringReset : ""
                textFormat: Text.PlainText
                font.family: Fonts.ui
                font.pixelSize: 10
                font.weight: Font.Medium
                color: Color.secondaryOnBlack
            }
        }

        Column {
            id: rows
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(120, body.width - 80 - 20 - 8)
            spacing: 8

            Repeater {
                model: body.presenter ? body.presenter.rows : []
                LimitRow {
                    required property var modelData
                    width: rows.width
                    title: modelData.title
                    percent: modelData.percent
                    color: modelData.color
                    fill: modelData.fill
                    reset: modelData.reset
                }
            }

            Item {
                width: rows.width
                height: 18

                Text {
                    anchors.left: parent.left
                    anchors.right: refresh.left
                    anchors.rightMargin: 4
                    anchors.verticalCenter: parent.verticalCenter
                    text: body.presenter ? body.presenter.footer : ""
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.family: Fonts.ui
                    font.pixelSize: 9
                    font.weight: Font.Medium
                    color: Color.tertiaryOnBlack
                }
                IslandButton {
                    id: refresh
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    size: 18
                    symbol: "arrow.clockwise"
                    symbolSize: 9
                    symbolColor: Color.secondaryOnBlack
                    help: "Actualiser"
                    onClicked: body.presenter.refresh()
                }
            }
        }
    }

    // Connect and failure notices
    Column {
        visible: body.presenter && (body.presenter.display === UsagePagePresenter.Connect || body.presenter.display === UsagePagePresenter.Failure)
        anchors.centerIn: parent
        width: parent.width
        spacing: 6

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: body.presenter ? body.presenter.placeholderSymbol : ""
            size: 20
            color: body.presenter ? body.presenter.brand : "white"
            ink: "black"
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: body.presenter ? body.presenter.placeholderTitle : ""
            textFormat: Text.PlainText
            font.family: Fonts.ui
            font.pixelSize: 13
            font.weight: Font.DemiBold
            color: "white"
        }
        Text {
            width: parent.width - 60
            anchors.horizontalCenter: parent.horizontalCenter
            text: body.presenter ? Typography.french(body.presenter.placeholderMessage) : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            font.family: Fonts.ui
            font.pixelSize: 11
            color: Color.secondaryOnBlack
        }
        Item {
            width: 1
            height: 2
        }
        IslandCapsuleButton {
            anchors.horizontalCenter: parent.horizontalCenter
            prominent: true
            text: body.presenter ? body.presenter.placeholderButton : ""
            onClicked: body.presenter.placeholderAction(body.model)
        }
    }

    // Reading indicator
    Column {
        visible: body.presenter && body.presenter.display === UsagePagePresenter.Loading
        anchors.centerIn: parent
        spacing: 8

        ProgressRing {
            id: spinner
            anchors.horizontalCenter: parent.horizontalCenter
            width: 16
            height: 16
            progress: 0.7
            lineWidth: 2
            color: "white"
            track: "transparent"
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 900
                loops: Animation.Infinite
                running: spinner.visible && body.visible && !RenderContext.isSnapshot
            }
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: body.presenter ? body.presenter.loadingText : ""
            textFormat: Text.PlainText
            font.family: Fonts.ui
            font.pixelSize: 11
            color: Color.secondaryOnBlack
        }
    }
}
