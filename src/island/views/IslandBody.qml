import QtQuick
import Orvo

// The island itself: the black outline at the model's size, with the content
// of the current presentation on top, one tap and one context menu. The
// outline's size and radii follow the model in the motion the model names
// for each change, so size, corners and content move together.
Item {
    id: body

    required property IslandModel model
    readonly property int presentation: model.presentation
    readonly property bool animates: !RenderContext.isSnapshot && model.animation !== IslandModel.None
    readonly property int motionDuration: IslandViewRules.motionDuration(model.animation)
    readonly property var motionEasing: IslandViewRules.motionEasing(model.animation)

    width: model.size.width
    height: model.size.height
    clip: true
    containmentMask: shape

    Behavior on width {
        enabled: body.animates
        NumberAnimation { duration: body.motionDuration; easing: body.motionEasing }
    }
    Behavior on height {
        enabled: body.animates
        NumberAnimation { duration: body.motionDuration; easing: body.motionEasing }
    }

    IslandShape {
        id: shape
        anchors.fill: parent
        color: "black"
        topRadius: IslandViewRules.topRadius(body.presentation)
        bottomRadius: IslandViewRules.bottomRadius(body.presentation)

        Behavior on topRadius {
            enabled: body.animates
            NumberAnimation { duration: body.motionDuration; easing: body.motionEasing }
        }
        Behavior on bottomRadius {
            enabled: body.animates
            NumberAnimation { duration: body.motionDuration; easing: body.motionEasing }
        }
    }

    IslandContentHost {
        id: content
        anchors.fill: parent
        key: body.model.presentationKey
        sourceComponent: presentationContent
    }

    // One content per presentation key: the case, the page and the transient
    // are fixed when the content is made, and follow the model only while the
    // key stays the content's own (a transient updated in place). An outgoing
    // content thus keeps its look while it fades out, also when a banner
    // replaces another or when a transient ends.
    Component {
        id: presentationContent

        Loader {
            id: loader
            property string ownKey
            property bool current: true
            property int shownCase: Presentation.Notch
            property int shownPage
            property int shownKind: Transient.None
            property var shownPayload: ({})
            Connections {
                target: body.model
                enabled: loader.current
                function onTransientChanged() {
                    // The key is read fresh from the model: its own change
                    // is announced only after the transient's.
                    if (body.model.presentationKey !== loader.ownKey) {
                        loader.current = false
                        return
                    }
                    loader.shownKind = body.model.transientKind
                    loader.shownPayload = body.model.transientPayload
                }
                function onPresentationChanged() {
                    if (body.model.presentationKey !== loader.ownKey)
                        loader.current = false
                }
            }
            Component.onCompleted: {
                // Read from the model itself: this runs while the key is
                // changing, before the body's own bindings have caught up.
                ownKey = body.model.presentationKey
                shownCase = body.model.presentation
                shownPage = body.model.compactPage
                shownKind = body.model.transientKind
                shownPayload = body.model.transientPayload
                sourceComponent = {
                    [Presentation.Compact]: compactContent,
                    [Presentation.Wings]: wingsContent,
                    [Presentation.Banner]: bannerContent,
                    [Presentation.Expanded]: expandedContent,
                    [Presentation.Drop]: dropContent
                }[shownCase] ?? null
            }

            Component {
                id: compactContent
                CompactActivityView {
                    model: body.model
                    page: loader.shownPage
                }
            }
            Component {
                id: wingsContent
                WingsView {
                    model: body.model
                    kind: loader.shownKind
                    payload: loader.shownPayload
                }
            }
            Component {
                id: bannerContent
                // Made from its file on the first banner, like the open
                // island: its buttons bring Qt Quick's templates along.
                Loader {
                    id: bannerLoader
                    Component.onCompleted: setSource("BannerView.qml", {
                        "model": body.model,
                        "kind": loader.shownKind,
                        "payload": loader.shownPayload
                    })
                    Binding {
                        target: bannerLoader.item
                        when: bannerLoader.item !== null
                        property: "kind"
                        value: loader.shownKind
                    }
                    Binding {
                        target: bannerLoader.item
                        when: bannerLoader.item !== null
                        property: "payload"
                        value: loader.shownPayload
                    }
                }
            }
            Component {
                id: expandedContent
                // Made from its file on the first opening, so the collapsed
                // island never loads what only the open one uses (its pages'
                // controls and tooltips).
                Loader {
                    Component.onCompleted: setSource("ExpandedIslandView.qml", { "model": body.model })
                }
            }
            Component {
                id: dropContent
                IslandPageHost {
                    viewName: "DropZonesView"
                    model: body.model
                }
            }
        }
    }

    TapHandler {
        acceptedButtons: Qt.LeftButton
        onTapped: body.model.handleTap()
    }
    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: IslandContextMenu.popup(body.model)
    }
}
