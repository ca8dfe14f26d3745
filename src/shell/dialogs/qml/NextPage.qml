import QtQuick
import Norvane.Shell

// What a settings row of the "next" kind opens: its page alone, or framed with the title and
// the actions (a page frame in the transform path, a sheet page in the sheet path).
Item {
    id: next

    property Component page
    property string title
    property var actionComponents: []
    property bool framed: false
    // Given on the sheet path only.
    property string sheetType: ""
    property DialogRoute route: null

    objectName: "nextPage"
    implicitWidth: 360
    implicitHeight: 480

    function makeActions(parentItem) {
        const made = [];
        for (const component of next.actionComponents) {
            const action = component.createObject(parentItem);
            if (action)
                made.push(action);
        }
        return made;
    }

    Loader {
        anchors.fill: parent
        sourceComponent: !next.framed ? bare : next.sheetType !== "" ? sheetFrame : transformFrame
    }

    // Not bound: Qt 6.4's Loader cannot create bound components, so qmllint cannot check the
    // ids of this file that the Components below reach.
    // qmllint disable unqualified
    Component {
        id: bare
        Loader { sourceComponent: next.page }
    }
    Component {
        id: transformFrame
        CommonPageFrame {
            id: frame
            title: next.title
            showBack: true
            onBackRequested: if (next.route) next.route.dismiss()
            Component.onCompleted: frame.actions = next.makeActions(frame)
            Loader { anchors.fill: parent; sourceComponent: next.page }
        }
    }
    Component {
        id: sheetFrame
        SheetPage {
            id: sheet
            type: next.sheetType
            title: next.title
            route: next.route
            Component.onCompleted: sheet.actions = next.makeActions(sheet)
            Loader { anchors.fill: parent; sourceComponent: next.page }
        }
    }
}
