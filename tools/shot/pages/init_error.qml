import QtQuick
import Norvane.Panel.Net

// ./dev shot tools/shot/pages/init_error.qml OUT.png 800x600
// The panel initialisation run ended by a time-out of the sign-in check.
InitializationPage {
    Component.onCompleted: PanelScreens.preview("recoverableError", "restoringSession",
                                                "XB_NETWORK_TIMEOUT", false)
}
