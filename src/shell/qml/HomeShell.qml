pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// The rail at the left and the current tab's page beside it.
Item {
    id: shell

    // The location of the current tab.
    property string path: "/"
    property string page: "HomePage"
    property string titleKey: "xboardHome"
    // The page components by name; a missing one is a placeholder with the route's title.
    property var pages: ({})
    // The page states by name; a page whose name has one is created with it as its `state`.
    property var pageStates: ({})

    HomeNavigationRail {
        id: rail
        objectName: "homeNavigationRail"
        height: parent.height
        z: 1
        selectedIndex: AppShell.destinationIndexFor(shell.path)
        onSelected: index => AppShell.selectDestination(index)
    }

    // Made here, not by a Loader: a Loader cannot give a component's page its required state.
    Item {
        id: content
        objectName: "homeContent"
        anchors.left: rail.right
        anchors.right: parent.right
        height: parent.height

        readonly property Component component: shell.pages[shell.page] ?? null
        readonly property QtObject pageState: content.component
            ? shell.pageStates[shell.page] ?? null : null
        property Item item: null
        // What the current page was made of: the page stays while both stay.
        property var madeOf: []

        function make() {
            if (content.madeOf[0] === content.component && content.madeOf[1] === content.pageState)
                return;
            content.madeOf = [content.component, content.pageState];
            if (content.item) {
                content.item.visible = false;
                content.item.destroy();
            }
            const made = content.component
                ? content.component.createObject(content,
                                                 content.pageState ? { state: content.pageState } : {})
                : null;
            content.item = made ?? placeholder.createObject(content);
            content.item.anchors.fill = content;
        }

        onComponentChanged: make()
        onPageStateChanged: make()
        Component.onCompleted: make()
    }

    // Not bound: Qt 6.4's Loader cannot create bound components, so qmllint cannot check the
    // ids of this file that the Components below reach.
    // qmllint disable unqualified
    Component {
        id: placeholder
        PlaceholderPage { titleKey: shell.titleKey }
    }
}
