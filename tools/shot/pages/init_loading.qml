import QtQuick
import Norvane.Panel.Net

// ./dev shot tools/shot/pages/init_loading.qml OUT.png 800x600
// The panel initialisation run checking the nodes, on the last known node (degraded).
InitializationPage {
    Component.onCompleted: PanelScreens.preview("initializing", "checkingDomain", "", true)
}
