pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Norvane.Shell

// The frame of the app's dialogs: title, a body that scrolls within bounds that follow the view
// size, and the actions in their order. Only the body scrolls.
Dialog {
    id: dialog

    default property alias content: column.data
    property list<Item> actions
    property real contentPadding: 24

    modal: true
    anchors.centerIn: T.Overlay.overlay
    padding: contentPadding
    topPadding: 16

    background: Rectangle {
        radius: 28
        color: Theme.surfaceContainerHigh
    }

    header: Label {
        text: dialog.title
        font: Theme.headlineSmall
        color: Theme.onSurface
        padding: 24
        bottomPadding: 0
        elide: Text.ElideRight
    }

    contentItem: Flickable { // qmllint disable deferred-property-id
        id: body
        objectName: "dialogBody"
        implicitWidth: WidgetGeometry.dialogBodyWidth(LayoutState.viewWidth)
        implicitHeight: Math.min(column.implicitHeight,
                                 WidgetGeometry.dialogBodyMaxHeight(LayoutState.viewHeight))
        contentWidth: width
        contentHeight: column.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            width: body.width
            spacing: 8
        }
    }

    footer: Item {
        implicitHeight: actionRow.implicitHeight + 24
        Row {
            id: actionRow
            anchors.right: parent.right
            anchors.rightMargin: 24
            anchors.top: parent.top
            spacing: 8
            children: dialog.actions // qmllint disable type
        }
    }
}
