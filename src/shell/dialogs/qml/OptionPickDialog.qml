pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// Picks one of the options: a radio row per option, the current one marked and brought into
// view; a tap pops that option. No actions.
CommonDialog {
    id: pick

    property var options: []
    property var value
    // function(option) -> text
    property var textOf: option => String(option)
    readonly property int currentIndex: DialogForms.optionIndex(options, value)

    objectName: "optionPickDialog"
    contentLeftPadding: 8
    contentRightPadding: 8
    contentTopPadding: 16
    contentBottomPadding: 16

    Flickable {
        id: scroller
        objectName: "optionList"
        width: parent.width
        height: Math.min(column.implicitHeight, Math.max(160, LayoutState.viewHeight - 200))
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: scroller.width
            Repeater {
                id: repeater
                model: pick.options
                ListItem {
                    required property var modelData
                    required property int index
                    width: column.width
                    leftPadding: 12
                    rightPadding: 16
                    horizontalTitleGap: 8
                    title: pick.textOf(modelData) // qmllint disable type
                    behaviour: ({
                        kind: "radio", value: modelData, groupValue: pick.value,
                        onTap: () => pick.pop(modelData)
                    })
                }
            }
        }
    }

    // The current option's row at the top of the view, once laid out; none marks nothing.
    Component.onCompleted: if (currentIndex >= 0) Qt.callLater(() => { // qmllint disable type
        const row = repeater.itemAt(pick.currentIndex);
        if (row)
            scroller.contentY = Math.max(0, Math.min(row.y,
                                         scroller.contentHeight - scroller.height));
    })
}
