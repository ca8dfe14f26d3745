pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// Lays the page under a 28-high band with the title strip over it, in the mobile view on a
// system whose title bar is hidden (major version above 10); otherwise the page as it is.
Item {
    id: frame

    default property alias content: holder.data
    readonly property bool showsStrip: LayoutState.isMobileView && AppShell.osMajorVersion > 10

    Item {
        id: holder
        anchors.fill: parent
        anchors.topMargin: frame.showsStrip ? 28 : 0
    }

    WindowTitleBar {
        objectName: "windowTitleBar"
        visible: frame.showsStrip
        width: parent.width
        height: 28
    }
}
