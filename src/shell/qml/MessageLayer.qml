import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// The outermost layer around the router's pages: the transient messages of the app, one at a
// time above the page; a tap dismisses the one showing.
Item {
    id: layer

    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
    }

    MessageHost { id: host }

    Rectangle {
        objectName: "commonMessage"
        visible: host.showing
        z: 1
        anchors.horizontalCenter: parent.horizontalCenter
        y: 16
        width: Math.min(layer.width - 32, 400)
        height: message.implicitHeight + 24
        radius: Theme.cardRadius
        color: Theme.surfaceContainerHighest

        Label {
            id: message
            objectName: "commonMessageText"
            anchors.verticalCenter: parent.verticalCenter
            x: 16
            width: parent.width - 32
            text: host.text
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            color: Theme.onSurface
        }
        TapHandler {
            onTapped: host.dismiss()
        }
    }
}
