import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

ApplicationWindow {
    id: root
    title: "ORVIX"
    width: 850
    height: 800
    minimumWidth: 320
    minimumHeight: 240
    visible: true

    RootApp {
        anchors.fill: parent
    }
}
