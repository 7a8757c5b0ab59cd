import QtQuick
import QtQuick.Controls.Basic
import Orvo

// A row with a segmented choice: one segment per entry of `choices`, the
// current one raised. A tap emits chosen(index). For the keyboard and
// assistive technologies it is a group of radio buttons named by the row's
// label: one Tab stop (the current segment), Left and Right (or Up and Down)
// move the choice, Home and End go to the ends.
SettingsRow {
    id: row

    property var choices: []
    property int currentIndex: -1

    signal chosen(int index)

    // Chooses `index` and keeps the keyboard on the segment chosen.
    function choose(index) {
        if (index < 0 || index >= choices.length)
            return
        const hadFocus = segments.activeFocusIndex() >= 0
        if (index !== currentIndex)
            chosen(index)
        if (hadFocus && repeater.itemAt(index))
            repeater.itemAt(index).forceActiveFocus(Qt.TabFocusReason)
    }

    Rectangle {
        objectName: row.objectName + ".group"
        implicitWidth: segments.implicitWidth + 4
        implicitHeight: 26
        radius: 7
        color: Qt.rgba(1, 1, 1, 0.08)
        Accessible.role: Accessible.Grouping
        Accessible.name: row.accessibleName
        Accessible.description: row.description

        Row {
            id: segments
            x: 2
            y: 2
            spacing: 2

            function activeFocusIndex() {
                for (let i = 0; i < repeater.count; ++i) {
                    if (repeater.itemAt(i) && repeater.itemAt(i).activeFocus)
                        return i
                }
                return -1
            }

            Repeater {
                id: repeater
                model: row.choices

                AbstractButton {
                    id: segment
                    required property int index
                    required property string modelData
                    readonly property bool current: index === row.currentIndex
                    objectName: row.objectName + ".segment" + index
                    width: Math.max(84, label.implicitWidth + 24)
                    height: 22
                    text: modelData
                    checkable: false
                    checked: current
                    // Only the current segment (or the first while none is)
                    // is a Tab stop; arrows move between segments.
                    focusPolicy: current || (row.currentIndex < 0 && index === 0) ? Qt.StrongFocus : Qt.ClickFocus
                    Accessible.role: Accessible.RadioButton
                    Accessible.name: modelData
                    Accessible.checkable: true
                    Accessible.checked: current
                    onClicked: row.choose(index)
                    Keys.onReturnPressed: row.choose(index)
                    Keys.onEnterPressed: row.choose(index)
                    Keys.onLeftPressed: row.choose(index - 1)
                    Keys.onUpPressed: row.choose(index - 1)
                    Keys.onRightPressed: row.choose(index + 1)
                    Keys.onDownPressed: row.choose(index + 1)
                    Keys.onPressed: event => {
                        if (event.key === Qt.Key_Home) {
                            row.choose(0)
                            event.accepted = true
                        } else if (event.key === Qt.Key_End) {
                            row.choose(row.choices.length - 1)
                            event.accepted = true
                        }
                    }

                    background: Rectangle {
                        radius: 5
                        color: segment.current ? Qt.rgba(1, 1, 1, 0.2) : "transparent"
                    }
                    contentItem: Item {
                        Text {
                            id: label
                            anchors.centerIn: parent
                            text: segment.modelData
                            font.family: Fonts.ui
                            font.pixelSize: 12
                            font.weight: segment.current ? Font.Medium : Font.Normal
                            color: Brand.text
                        }
                    }
                    FocusRing { radius: 6; gap: 2 }
                }
            }
        }
    }
}
