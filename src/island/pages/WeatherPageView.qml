import QtQuick
import Orvo

// The weather page: one card with the last forecast (place, temperature,
// conditions, the day's extremes and the coming hours), else the failure with
// a retry button, else a loading indicator. A double click on the card asks
// for a new forecast.
Item {
    id: page

    WeatherPagePresenter {
        id: weather
        service: Services.weather
    }

    // Card
    Item {
        id: card
        visible: weather.state === WeatherPagePresenter.Card
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: 2

        WeatherCardBackground {
            anchors.fill: parent
            radius: 18
            start: weather.gradientStart
            end: weather.gradientEnd
        }

        Column {
            id: content
            // Centred in the card, 14 pt from its sides, 9 pt from its top and bottom at most.
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 14
            anchors.rightMargin: 14
            y: Math.max(9, (parent.height - height) / 2)
            spacing: 6

            // Header
            Item {
                width: parent.width
                height: Math.max(leftColumn.implicitHeight, rightColumn.implicitHeight)

                Column {
                    id: leftColumn
                    anchors.left: parent.left
                    anchors.top: parent.top
                    width: Math.max(0, parent.width - rightColumn.width - 8)
                    spacing: 0

                    Row {
                        spacing: 4
                        width: parent.width
                        Text {
                            id: placeText
                            anchors.verticalCenter: parent.verticalCenter
                            width: Math.min(implicitWidth, parent.width - (locationMark.visible ? locationMark.width + 4 : 0))
                            text: weather.place
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            maximumLineCount: 1
                            color: "white"
                            font.family: Fonts.ui
                            font.pixelSize: 13
                            font.weight: Font.DemiBold
                        }
                        SymbolImage {
                            id: locationMark
                            anchors.verticalCenter: parent.verticalCenter
                            visible: weather.isCurrentLocation
                            name: "location.fill"
                            size: 8
                            color: "white"
                        }
                    }
                    Text {
                        text: weather.temperature
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: Fonts.ui
                        font.pixelSize: 34
                        font.weight: Font.Light
                    }
                }

                Column {
                    id: rightColumn
                    anchors.right: parent.right
                    anchors.top: parent.top
                    spacing: 2

                    SymbolImage {
                        anchors.right: parent.right
                        name: weather.symbol
                        size: 17
                        multicolor: true
                    }
                    Text {
                        anchors.right: parent.right
                        text: weather.label
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: Fonts.ui
                        font.pixelSize: 11
                        font.weight: Font.DemiBold
                    }
                    Text {
                        anchors.right: parent.right
                        text: weather.extremes
                        textFormat: Text.PlainText
                        color: "white"
                        opacity: 0.85
                        font.family: Fonts.ui
                        font.pixelSize: 10
                        font.weight: Font.Medium
                    }
                }
            }

            // The coming hours, each an equal share of the width.
            Row {
                id: strip
                width: parent.width
                Repeater {
                    model: weather.hours
                    delegate: Column {
                        required property var modelData
                        width: strip.width / Math.max(1, weather.hours.length)
                        spacing: 3
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.label
                            textFormat: Text.PlainText
                            color: "white"
                            opacity: 0.9
                            font.family: Fonts.ui
                            font.pixelSize: 10
                            font.weight: Font.DemiBold
                        }
                        Item {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: hourSymbol.implicitWidth
                            height: 16
                            SymbolImage {
                                id: hourSymbol
                                anchors.centerIn: parent
                                name: modelData.symbol
                                size: 13
                                multicolor: true
                            }
                        }
                        Text {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: modelData.temperature
                            textFormat: Text.PlainText
                            color: "white"
                            font.family: Fonts.ui
                            font.pixelSize: 11
                            font.weight: Font.DemiBold
                        }
                    }
                }
            }
        }

        // The whole rectangle, margins included, takes the double click.
        MouseArea {
            id: cardArea
            anchors.fill: parent
            anchors.topMargin: -2
            anchors.bottomMargin: -2
            hoverEnabled: true
            acceptedButtons: Qt.LeftButton
            onDoubleClicked: weather.refresh()
            Accessible.name: tip.text
            IslandToolTip {
                id: tip
                text: weather.tooltip
                shown: parent.containsMouse && weather.tooltip !== ""
            }
        }
    }

    // Failure
    Column {
        visible: weather.state === WeatherPagePresenter.Failed
        anchors.centerIn: parent
        width: parent.width
        spacing: 8

        SymbolImage {
            anchors.horizontalCenter: parent.horizontalCenter
            name: "cloud.slash.fill"
            size: 20
            color: Color.tertiaryOnBlack
        }
        Text {
            width: parent.width
            text: Typography.french(weather.message)
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Color.secondaryOnBlack
            font.family: Fonts.ui
            font.pixelSize: 11
        }
        IslandCapsuleButton {
            objectName: "retryButton"
            anchors.horizontalCenter: parent.horizontalCenter
            text: "Réessayer"
            prominent: false
            onClicked: weather.refresh()
        }
    }

    // Loading
    Column {
        visible: weather.state === WeatherPagePresenter.Loading
        anchors.centerIn: parent
        spacing: 8

        Item {
            id: spinner
            anchors.horizontalCenter: parent.horizontalCenter
            width: 16
            height: 16
            Repeater {
                model: 8
                Rectangle {
                    required property int index
                    x: spinner.width / 2 - width / 2
                    y: 0
                    width: 2
                    height: 4.5
                    radius: 1
                    color: "white"
                    opacity: 0.25 + 0.75 * (index / 7)
                    transform: Rotation {
                        origin.x: 1
                        origin.y: spinner.height / 2
                        angle: index * 45
                    }
                }
            }
            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
                running: spinner.visible && !RenderContext.isSnapshot
            }
        }
        Text {
            text: "Chargement de la météo…"
            textFormat: Text.PlainText
            color: Color.secondaryOnBlack
            font.family: Fonts.ui
            font.pixelSize: 11
        }
    }
}
