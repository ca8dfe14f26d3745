pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// The dialog card every modal dialog shows: the title, the content and the actions in their
// order. Its route is set by the route view; pop() and dismiss() end it.
Control {
    id: dialog

    property string title
    default property alias content: body.data
    property list<Item> actions
    property real contentLeftPadding: 24
    property real contentRightPadding: 24
    property real contentTopPadding: 16
    property real contentBottomPadding: 8
    // The content's width; the card is never wider than the window allows.
    property real contentWidth: 300
    property DialogRoute route: null

    function pop(value) { if (dialog.route) dialog.route.pop(value) }
    function dismiss() { if (dialog.route) dialog.route.dismiss() }

    objectName: "commonDialog"
    readonly property real maxWidth: Math.max(0, LayoutState.viewWidth > 0
                                              ? LayoutState.viewWidth - 80 : 10000)
    implicitWidth: Math.min(maxWidth, Math.max(280, contentWidth + contentLeftPadding
                                                    + contentRightPadding))
    implicitHeight: column.implicitHeight
    padding: 0

    background: Rectangle {
        radius: 28
        color: Theme.surfaceContainerHigh
    }

    contentItem: Column { // qmllint disable deferred-property-id
        id: column
        width: dialog.width

        Label {
            objectName: "dialogTitle"
            width: parent.width
            visible: dialog.title !== ""
            text: dialog.title
            font: Theme.headlineSmall
            color: Theme.onSurface
            wrapMode: Text.Wrap
            padding: 24
            bottomPadding: 0
        }
        Item {
            width: parent.width
            implicitHeight: body.childrenRect.height + dialog.contentTopPadding
                            + dialog.contentBottomPadding
            Item {
                id: body
                x: dialog.contentLeftPadding
                y: dialog.contentTopPadding
                width: parent.width - dialog.contentLeftPadding - dialog.contentRightPadding
                height: childrenRect.height
            }
        }
        Item {
            width: parent.width
            visible: dialog.actions.length > 0
            implicitHeight: visible ? actionRow.implicitHeight + 24 : 16
            Row {
                id: actionRow
                objectName: "dialogActions"
                anchors.right: parent.right
                anchors.rightMargin: 24
                anchors.top: parent.top
                anchors.topMargin: 8
                children: dialog.actions // qmllint disable type
            }
        }
    }
}
