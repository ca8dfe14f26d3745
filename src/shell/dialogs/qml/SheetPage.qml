pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// A sheet's content frame, drawn for the way the sheet shows: a page or a side sheet stand in
// the common page frame; a bottom sheet is a panel with a drag handle. A side sheet without
// actions closes from its title bar's end; pages and side sheets with actions go back from its
// start.
Item {
    id: sheet

    // "page", "sideSheet" or "bottomSheet"
    property string type: "page"
    property string title
    property list<Item> actions
    default property alias body: content.data
    property DialogRoute route: null
    readonly property var bar: SheetRules.titleBar(type, actions.length > 0)

    objectName: "sheetPage"
    implicitWidth: 360
    implicitHeight: type === "bottomSheet" ? panel.implicitHeight : 480

    Item {
        id: content
        objectName: "sheetBody"
        // A bottom sheet is as high as its body wants: the tallest child's implicit height (a
        // scrolling body gives its content's).
        readonly property real wanted: {
            let tallest = 0;
            for (let i = 0; i < content.children.length; ++i)
                tallest = Math.max(tallest, content.children[i].implicitHeight);
            return tallest;
        }
        parent: sheet.type === "bottomSheet" ? bottomBody : frame.bodyArea
        anchors.fill: parent
    }

    CommonPageFrame {
        id: frame
        anchors.fill: parent
        visible: sheet.type !== "bottomSheet"
        title: sheet.title
        showBack: sheet.bar.backButton
        backgroundColor: Theme.surface
        onBackRequested: if (sheet.route) sheet.route.dismiss()
        actions: sheet.bar.closeButton ? [closeButton] : sheet.actions
    }
    IconAction {
        id: closeButton
        objectName: "sheetClose"
        visible: sheet.bar.closeButton
        glyph: "close"
        tint: Theme.onSurface
        onClicked: if (sheet.route) sheet.route.dismiss()
    }

    Rectangle {
        id: panel
        visible: sheet.type === "bottomSheet"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        implicitHeight: 16 + 4 + 56 + bottomBody.implicitHeight
        height: Math.min(implicitHeight, sheet.height)
        // Rounded top corners only: the lower half is squared off by a plain cover.
        radius: 28
        color: Theme.surface
        clip: true

        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.height / 2
            color: parent.color
        }

        Rectangle {
            objectName: "dragHandle"
            y: 16
            anchors.horizontalCenter: parent.horizontalCenter
            width: 32
            height: 4
            radius: 2
            color: Theme.onSurfaceVariant
        }
        Label {
            y: 20
            height: 56
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: sheet.title
            font: Theme.titleLarge
            color: Theme.onSurface
        }
        ActionRow {
            anchors.right: parent.right
            y: 20 + (56 - height) / 2
            actions: sheet.type === "bottomSheet" ? sheet.actions : []
        }
        Item {
            id: bottomBody
            y: 76
            width: parent.width
            height: parent.height - y
            implicitHeight: content.wanted
        }
    }
}
