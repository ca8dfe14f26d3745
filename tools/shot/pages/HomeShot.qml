import QtQuick
import Norvane.Shell
import Norvane.Screens.Proxy

// The home dashboard over a sample subscription, stopped or running.
Item {
    id: shot

    property bool connected: false

    HomePreview {
        id: preview
        connected: shot.connected
    }

    HomePage {
        anchors.fill: parent
        state: preview.state
    }
}
