import QtQuick
import Norvane.Shell
import Norvane.Screens.Proxy

// The proxies page over a preview of 300 nodes in 12 groups, in one layout and theme.
Rectangle {
    id: shot

    property bool dark: false
    property bool list: false

    color: Theme.surface
    Component.onCompleted: {
        Theme.darkTheme = shot.dark;
        LayoutState.setViewSize(width, height);
        ProxiesScreens.loadPreview(300, 12, shot.list);
    }

    ProxiesPage {
        anchors.fill: parent
        state: ProxiesScreens.proxies
    }
}
