import QtQuick
import Orvo

// The open island: a header level with the notch (the page's symbol and
// title on the left, the battery and the settings button on the right, a gap
// where the camera housing is), the selected page, and the page dots.
Item {
    id: view

    required property IslandModel model
    readonly property int page: model.selectedPage
    readonly property var power: Services.power.state
    readonly property bool animates: !RenderContext.isSnapshot
    // Page changes the model makes without animation (opening on a page of
    // an open island, moving off a disabled page) swap at once.
    readonly property bool pageAnimates: animates && model.animation !== IslandModel.None
    readonly property Item header: headerRow
    readonly property Item pageItem: pageArea.current

    // The header row, as high as the notch.
    Item {
        id: headerRow
        x: 22
        width: view.width - 44
        height: view.model.notchSize.height

        // Title part: symbol and title, except for music and calendar.
        Item {
            id: titlePart
            objectName: "titlePart"
            width: (headerRow.width - gap.width) / 2
            height: parent.height
            IslandContentHost {
                anchors.fill: parent
                key: view.page
                animated: view.pageAnimates
                sourceComponent: Component {
                    Item {
                        id: title
                        readonly property int shownPage: view.page
                        Row {
                            anchors.verticalCenter: parent.verticalCenter
                            spacing: 6
                            visible: title.shownPage !== SettingsEnums.IslandPage.Music
                                     && title.shownPage !== SettingsEnums.IslandPage.Calendar
                            SymbolImage {
                                anchors.verticalCenter: parent.verticalCenter
                                name: IslandViewRules.pageSymbol(title.shownPage)
                                size: 11
                                color: IslandViewRules.pageTint(title.shownPage)
                                ink: "black"
                            }
                            IslandLabel {
                                objectName: "pageTitle"
                                anchors.verticalCenter: parent.verticalCenter
                                text: IslandViewRules.pageTitle(title.shownPage)
                                size: 12
                                weight: Font.DemiBold
                                color: Qt.rgba(1, 1, 1, 0.88)
                            }
                        }
                    }
                }
            }
        }

        // The camera housing and 5 points on each side.
        Item {
            id: gap
            x: titlePart.width
            width: view.model.notchSize.width + 10
            height: parent.height
        }

        // Status part: battery, then the settings button, at the trailing edge.
        Row {
            id: statusPart
            objectName: "statusPart"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            spacing: 4
            Row {
                visible: view.power.hasBattery
                anchors.verticalCenter: parent.verticalCenter
                spacing: 4
                MonoDigitText {
                    objectName: "batteryText"
                    anchors.verticalCenter: parent.verticalCenter
                    text: IslandViewRules.levelText(view.power.level)
                    font.pixelSize: 11
                    font.weight: Font.Medium
                    color: view.power.isCharging ? Color.systemGreenDark : Color.secondaryOnBlack
                }
                BatteryGlyph {
                    objectName: "batteryGlyph"
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 10
                    level: view.power.level / 100
                    charging: view.power.isCharging
                    tint: IslandViewRules.batteryTint(view.power.isCharging, view.power.isPluggedIn,
                                                      view.power.isCharged, view.power.lowPowerMode, view.power.level)
                }
                // 4 points after the glyph, then the row's spacing: 8 to the gear.
                rightPadding: 4
            }
            IslandButton {
                anchors.verticalCenter: parent.verticalCenter
                size: 24
                symbol: "gearshape.fill"
                symbolSize: 12
                symbolColor: Color.secondaryOnBlack
                help: "Réglages de Veyra"
                onClicked: {
                    if (view.model.state === IslandModel.Expanded)
                        view.model.collapse()
                    view.model.openSettings()
                }
            }
        }
    }

    // The selected page; a new page slides in by 34 points from the side of
    // the change while the old one fades out. The page sits below the header
    // row, but the clip reaches the island's top: a page may pull itself up
    // beside the notch (the music page does).
    Item {
        id: pageArea
        objectName: "pageArea"
        x: 22
        y: 0
        width: view.width - 44
        height: view.height - dots.height - 7
        clip: true
        property Item current: null

        Component {
            id: pageComponent
            IslandPageHost {
                y: headerRow.height
                width: pageArea.width
                height: pageArea.height - headerRow.height
            }
        }

        function show(page) {
            const old = current
            const animate = view.pageAnimates && old !== null
            current = pageComponent.createObject(pageArea, {
                viewName: IslandPageViews.pageViewName(page),
                model: view.model
            })
            if (old) {
                if (animate) {
                    fadeOut.createObject(pageArea, { target: old }).start()
                } else {
                    old.destroy()
                }
            }
            if (animate) {
                current.opacity = 0
                current.x = view.model.pageDirection < 0 ? -34 : 34
                slideIn.createObject(pageArea, { target: current }).start()
            }
        }

        Component {
            id: fadeOut
            NumberAnimation {
                property: "opacity"
                to: 0
                duration: 120
                easing.type: Easing.OutQuad
                onFinished: { target.destroy(); destroy() }
            }
        }
        Component {
            id: slideIn
            ParallelAnimation {
                id: slide
                property Item target
                NumberAnimation {
                    target: slide.target; property: "x"; to: 0
                    duration: IslandMetrics.snappyDuration; easing: IslandMetrics.snappy
                }
                NumberAnimation {
                    target: slide.target; property: "opacity"; to: 1
                    duration: IslandMetrics.snappyDuration; easing: IslandMetrics.snappy
                }
                onFinished: destroy()
            }
        }

        Connections {
            target: view.model
            function onSelectedPageChanged() { pageArea.show(view.model.selectedPage) }
        }
        Component.onCompleted: show(view.model.selectedPage)
    }

    PageDots {
        id: dots
        model: view.model
        anchors.horizontalCenter: parent.horizontalCenter
        y: view.height - 7 - height
        height: 14
    }
}
