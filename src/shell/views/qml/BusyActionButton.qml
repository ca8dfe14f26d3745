pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Norvane.Shell

// The floating button that starts a long action: it shrinks and fades away while `action`
// runs (a function; a returned promise is awaited) and comes back afterwards. A press while it
// moves does nothing.
Item {
    id: button

    property var action: null
    property string icon: "network_ping"
    readonly property alias busyPress: busyPress

    objectName: "busyActionButton"
    implicitWidth: 56
    implicitHeight: 56

    function press() { return busyPress.press(button.action) }

    BusyPress { id: busyPress }

    T.AbstractButton {
        id: fab
        anchors.fill: parent
        opacity: Math.max(0, Math.min(1, busyPress.value))
        scale: busyPress.value
        hoverEnabled: true
        onClicked: button.press()

        background: Rectangle {
            radius: 16
            color: Qt.tint(Theme.primaryContainer,
                           Qt.rgba(Theme.onPrimaryContainer.r, Theme.onPrimaryContainer.g,
                                   Theme.onPrimaryContainer.b,
                                   fab.down ? 0.12 : fab.hovered ? 0.08 : 0))
            layer.enabled: true
        }
        contentItem: Text {
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: button.icon
            font.family: Theme.iconFontFamily
            font.pixelSize: 24
            color: Theme.onPrimaryContainer
        }
    }
}
