import QtQuick
import QtQuick.Controls.Basic
import Orvo

// Where the forecast is for, the city search, the unit, the refresh
// interval and the last update.
SettingsForm {
    id: pane

    property Services services
    property SettingsRouter router

    WeatherPanePresenter {
        id: presenter
        settings: pane.services ? pane.services.settings : null
        weather: pane.services ? pane.services.weather : null
    }

    PaneHeader {
        pane: "weather"
        text: presenter.texts.header
    }

    SettingsSection {
        header: presenter.texts.place

        SettingsSegmentedRow {
            objectName: "weatherMode"
            label: presenter.texts.weatherMode
            choices: presenter.modeChoices
            currentIndex: presenter.modeIndex
            onChosen: index => presenter.modeIndex = index
        }
        SettingsRow {
            objectName: "location"
            visible: !presenter.cityMode
            label: presenter.texts.location

            SettingsButton {
                objectName: "location.ask"
                visible: presenter.locationState === WeatherPanePresenter.Ask
                text: presenter.texts.askLocation
                Accessible.name: text
                Accessible.description: presenter.texts.location
                onClicked: presenter.requestLocation()
            }
            SettingsButton {
                objectName: "location.settings"
                visible: presenter.locationState === WeatherPanePresenter.Settings
                text: presenter.texts.openLocationSettings
                Accessible.name: text + " " + presenter.texts.location
                onClicked: presenter.openLocationSettings()
            }
            StatusPill {
                objectName: "location.granted"
                Accessible.name: presenter.texts.location + " : " + text
                Accessible.ignored: !visible
                visible: presenter.locationState === WeatherPanePresenter.Granted
                text: presenter.texts.locationGranted
                color: Color.systemGreenDark
            }
        }
        Item {
            objectName: "fallbackNote"
            visible: !presenter.cityMode && presenter.fallbackNote !== ""
            width: parent ? parent.width : 0
            implicitHeight: note.implicitHeight + 10

            Text {
                id: note
                objectName: "fallbackNote.text"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                x: 12
                y: 0
                width: parent.width - 24
                text: Typography.french(presenter.fallbackNote)
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font.family: Fonts.ui
                font.pixelSize: 11
                color: Brand.muted
            }
        }
        SettingsRow {
            objectName: "city"
            visible: presenter.cityMode
            label: presenter.texts.city

            Text {
                objectName: "city.value"
                Accessible.role: Accessible.StaticText
                Accessible.name: presenter.texts.city + " : " + text
                text: presenter.cityText
                textFormat: Text.PlainText
                font.family: Fonts.ui
                font.pixelSize: 13
                color: Brand.muted
            }
        }
        SettingsTextFieldRow {
            objectName: "search"
            label: presenter.texts.search
            placeholder: presenter.texts.searchPlaceholder
            text: presenter.query
            onEdited: text => presenter.query = text
        }
        Repeater {
            model: presenter.results

            Item {
                id: result
                required property int index
                required property var modelData
                objectName: "result" + index
                width: parent ? parent.width : 0
                height: 34
                // A result is a button: Tab reaches it, Space or Return
                // chooses it.
                activeFocusOnTab: true
                Accessible.role: Accessible.Button
                Accessible.name: modelData.subtitle !== "" ? modelData.name + ", " + modelData.subtitle : modelData.name
                Accessible.onPressAction: presenter.choose(index)
                Keys.onSpacePressed: presenter.choose(index)
                Keys.onReturnPressed: presenter.choose(index)
                Keys.onEnterPressed: presenter.choose(index)

                Rectangle {
                    anchors.fill: parent
                    color: resultTap.pressed ? Qt.rgba(1, 1, 1, 0.08)
                                             : resultHover.hovered ? Qt.rgba(1, 1, 1, 0.04) : "transparent"
                }
                Rectangle {
                    x: 12
                    width: result.width - 12
                    height: 1
                    color: Qt.rgba(1, 1, 1, 0.07)
                }
                Row {
                    x: 12
                    width: result.width - 24
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 8

                    SymbolImage {
                        anchors.verticalCenter: parent.verticalCenter
                        name: "mappin.circle.fill"
                        size: 15
                        color: Color.systemBlueDark
                    }
                    Text {
                        id: resultName
                        objectName: result.objectName + ".name"
                Accessible.ignored: true
                        anchors.verticalCenter: parent.verticalCenter
                        text: result.modelData.name
                        textFormat: Text.PlainText
                        font.family: Fonts.ui
                        font.pixelSize: 13
                        color: Brand.text
                    }
                    Text {
                        objectName: result.objectName + ".subtitle"
                Accessible.ignored: true
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width - resultName.width - 15 - 16)
                        text: result.modelData.subtitle
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        font.family: Fonts.ui
                        font.pixelSize: 13
                        color: Brand.muted
                    }
                }
                FocusRing { gap: -1; radius: 4 }
                HoverHandler { id: resultHover }
                TapHandler {
                    id: resultTap
                    onTapped: presenter.choose(result.index)
                }
            }
        }
    }

    SettingsSection {
        header: presenter.texts.displayHeader

        SettingsPickerRow {
            objectName: "unit"
            label: presenter.texts.temperatureUnit
            choices: presenter.unitChoices
            currentIndex: presenter.unitIndex
            onChosen: index => presenter.unitIndex = index
        }
        SettingsPickerRow {
            objectName: "refreshInterval"
            label: presenter.texts.weatherRefreshMinutes
            choices: presenter.refreshChoices
            currentIndex: presenter.refreshIndex
            onChosen: index => presenter.refreshIndex = index
        }
    }

    SettingsSection {
        SettingsRow {
            objectName: "lastUpdate"
            label: presenter.texts.lastUpdate

            Text {
                objectName: "lastUpdate.value"
                Accessible.role: Accessible.StaticText
                Accessible.name: presenter.texts.lastUpdate + " : " + text
                anchors.verticalCenter: parent.verticalCenter
                // Room for the label: a long failure message is cut.
                width: Math.min(implicitWidth, pane.width * 0.45)
                elide: Text.ElideRight
                text: presenter.lastUpdate
                textFormat: Text.PlainText
                font.family: Fonts.ui
                font.pixelSize: 13
                color: presenter.lastUpdateFailed ? Color.systemRedDark : Brand.muted
            }
            SettingsButton {
                objectName: "lastUpdate.refresh"
                anchors.verticalCenter: parent.verticalCenter
                text: presenter.texts.refresh
                Accessible.name: text
                Accessible.description: presenter.texts.lastUpdate
                onClicked: presenter.refresh()
            }
        }
    }
}
