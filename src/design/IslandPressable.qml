import QtQuick
import Orvo

// The island's buttons are made on this, in plain Qt Quick (the island's
// views load nothing of the controls library): it takes the pointer
// (`hovered`, `pressed`, `clicked`), is a button for assistive tools (named
// by `text` unless told otherwise, pressed by them too), and lays out a
// `background`, drawn under everything at the control's size (unless
// `backgroundFills` is false), and a `contentItem` inside the paddings, as the controls
// library's buttons do. Never takes the keyboard focus.
Item {
    id: control

    signal clicked()

    property string text
    property real padding: 0
    property real leftPadding: padding
    property real rightPadding: padding
    property real topPadding: padding
    property real bottomPadding: padding
    property Item background: null
    property Item contentItem: null
    property bool hoverEnabled: true
    property bool backgroundFills: true

    readonly property bool hovered: area.containsMouse
    readonly property bool pressed: area.pressed
    readonly property real availableWidth: Math.max(0, width - leftPadding - rightPadding)
    readonly property real availableHeight: Math.max(0, height - topPadding - bottomPadding)
    readonly property real implicitContentWidth: contentItem ? contentItem.implicitWidth : 0
    readonly property real implicitContentHeight: contentItem ? contentItem.implicitHeight : 0

    Accessible.role: Accessible.Button
    Accessible.name: text
    Accessible.onPressAction: if (enabled) clicked()

    // An item replaced (a button's own content, given another where it is
    // used) leaves the scene.
    property Item placedBackground: null
    property Item placedContent: null
    onBackgroundChanged: {
        if (placedBackground && placedBackground !== background)
            placedBackground.parent = null;
        placedBackground = background;
        if (background) {
            background.parent = control;
            background.z = -1;
        }
    }
    onContentItemChanged: {
        if (placedContent && placedContent !== contentItem)
            placedContent.parent = null;
        placedContent = contentItem;
        if (contentItem)
            contentItem.parent = control;
    }

    Binding {
        target: control.contentItem
        when: control.contentItem !== null
        property: "x"
        value: control.leftPadding
    }
    Binding {
        target: control.contentItem
        when: control.contentItem !== null
        property: "y"
        value: control.topPadding
    }
    Binding {
        target: control.contentItem
        when: control.contentItem !== null
        property: "width"
        value: control.availableWidth
    }
    Binding {
        target: control.contentItem
        when: control.contentItem !== null
        property: "height"
        value: control.availableHeight
    }
    // The background covers the control, unless it sizes itself.
    Binding {
        target: control.background
        when: control.background !== null && control.backgroundFills
        property: "width"
        value: control.width
    }
    Binding {
        target: control.background
        when: control.background !== null && control.backgroundFills
        property: "height"
        value: control.height
    }

    MouseArea {
        id: area
        anchors.fill: parent
        z: 1
        hoverEnabled: control.hoverEnabled
        containmentMask: control.containmentMask
        onClicked: control.clicked()
    }
}
