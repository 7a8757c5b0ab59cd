import QtQuick
import QtQuick.Controls.Basic
import Orvo

// A row with a slider and its value as text in a fixed trailing-aligned
// frame, so the slider stays put as the text changes. `value` shows the
// stored value; a movement emits moved(value) and the slider then follows
// `value` again. `sliderEnabled` false greys the slider only: the value text
// still shows the last known value.
SettingsRow {
    id: row

    property real from: 0
    property real to: 1
    property real stepSize: 0
    property real value
    property string valueText
    // The value as it is read aloud: the shown text unless it differs.
    property string spokenValue: valueText
    property bool sliderEnabled: true
    property real sliderWidth: 200
    property real valueWidth: 44
    readonly property alias control: slider

    signal moved(real value)

    Slider {
        id: slider
        objectName: row.objectName + ".slider"
        anchors.verticalCenter: parent.verticalCenter
        width: row.sliderWidth
        from: row.from
        to: row.to
        stepSize: row.stepSize
        snapMode: row.stepSize > 0 ? Slider.SnapAlways : Slider.NoSnap
        enabled: row.sliderEnabled
        value: row.value
        // The range under the names assistive technologies read.
        readonly property real minimumValue: from
        readonly property real maximumValue: to
        Accessible.name: row.accessibleName
        Accessible.description: row.description !== "" ? row.spokenValue + ". " + row.description : row.spokenValue
        onMoved: {
            row.moved(value)
            value = Qt.binding(() => row.value)
        }
        background: Rectangle {
            x: slider.leftPadding
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: slider.availableWidth
            height: 4
            radius: 2
            color: Qt.rgba(1, 1, 1, 0.16)
            opacity: slider.enabled ? 1 : 0.45
            Rectangle {
                width: slider.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: Brand.violet
            }
        }
        handle: Rectangle {
            x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
            y: slider.topPadding + slider.availableHeight / 2 - height / 2
            width: 16
            height: 16
            radius: 8
            color: !slider.enabled ? "#7a7a7f" : slider.pressed ? "#e6e6e6" : "white"
        }
        FocusRing {}
    }
    Item {
        anchors.verticalCenter: parent.verticalCenter
        width: row.valueWidth
        height: valueLabel.implicitHeight

        MonoDigitText {
            id: valueLabel
            objectName: row.objectName + ".value"
            anchors.right: parent.right
            text: row.valueText
            color: Brand.muted
        }
    }
}
