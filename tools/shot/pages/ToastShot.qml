import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// A window of the given logical width whose toast layer shows an error toast and, after it,
// a success toast (which replaces it).
Rectangle {
    id: page

    property real windowWidth: 600
    property bool success: false

    color: Theme.surfaceContainerLow

    Rectangle {
        id: window
        width: page.windowWidth
        height: parent.height
        color: Theme.surface
        Label {
            x: 16; y: 16
            text: "window " + page.windowWidth + " wide"
            font: Theme.titleMedium
            color: Theme.onSurface
        }
        ToastLayer {
            anchors.fill: parent
        }
        // Once the page is in its window: a toast before that is dropped.
        Timer {
            running: true
            interval: 100
            onTriggered: {
                GlobalToast.showError("网络连接失败，请稍后再试");
                if (page.success)
                    GlobalToast.showSuccess("Payment successful, your plan is active now");
            }
        }
    }
}
