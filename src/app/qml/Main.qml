import QtQuick
import QtQuick.Controls.Basic
import Norvane.App

ApplicationWindow {
    id: root
    title: "ORVIX"
    width: 850
    height: 800
    minimumWidth: 320
    minimumHeight: 240
    // Shown by the window stage (or kept hidden for a silent launch); a failed stage shows it.
    visible: false

    BootstrapGate {
        anchors.fill: parent
        rootApp: Item {}
    }
}
