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

    HomeNavigationRail {
        id: rail
        objectName: "homeNavigationRail"
        height: parent.height
        z: 1
        selectedIndex: AppShell.destinationIndexFor(shell.path)
        onSelected: index => AppShell.selectDestination(index)
    }

    Loader {
        id: content
        objectName: "homeContent"
        anchors.left: rail.right
        anchors.right: parent.right
        height: parent.height
        sourceComponent: shell.pages[shell.page] ?? placeholder
    }

    // Not bound: Qt 6.4's Loader cannot create bound components, so qmllint cannot check the
    // ids of this file that the Components below reach.
    // qmllint disable unqualified
    Component {
        id: placeholder
        PlaceholderPage { titleKey: shell.titleKey }
    }
}
