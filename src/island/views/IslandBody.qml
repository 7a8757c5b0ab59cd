import QtQuick
import Orvo

// The island itself: the black outline at the model's size, with the content
// of the current presentation on top, one tap and one context menu. The
// outline's size and radii follow the model in the motion the model names
// for each change, so size, corners and content move together.
Item {
    id: body

    required property IslandModel model
    readonly property string presentation: model.presentation
    readonly property bool animates: !RenderContext.isSnapshot && model.animation !== "none"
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

    // One content per presentation key: the case is fixed when the content is
    // made, so an outgoing content keeps its look while it fades out.
    Component {
        id: presentationContent

        Loader {
            id: loader
            property string shownCase
            property string shownPage
            Component.onCompleted: {
                // Read from the model itself: this runs while the key is
                // changing, before the body's own bindings have caught up.
                shownCase = body.model.presentation
                shownPage = body.model.compactPage
                sourceComponent = {
                    "compact": compactContent,
                    "wings": wingsContent,
                    "banner": bannerContent,
                    "expanded": expandedContent,
                    "drop": dropContent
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
                    kind: body.model.transientKind
                    payload: body.model.transientPayload
                }
            }
            Component {
                id: bannerContent
                BannerView {
                    model: body.model
                    kind: body.model.transientKind
                    payload: body.model.transientPayload
                }
            }
            Component {
                id: expandedContent
                ExpandedIslandView {
                    model: body.model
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
