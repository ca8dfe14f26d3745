pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Qt5Compat.GraphicalEffects
import Norvane.Shell

// The outermost layer around the router's pages: the transient messages of the app, one at a
// time in the top end corner above the page. Each message has a card of its own, switched in
// with the fade-through; its close button or a sideways swipe closes it at once.
Item {
    id: layer

    default property alias content: holder.data

    Item {
        id: holder
        anchors.fill: parent
    }

    MessageHost { id: host }

    FadeThroughSwitcher {
        id: switcher
        objectName: "messageSwitcher"
        z: 1
        anchors.top: parent.top
        anchors.topMargin: 68
        anchors.left: parent.left
        anchors.leftMargin: 12
        anchors.right: parent.right
        anchors.rightMargin: 12
        height: implicitHeight
        alignment: Qt.AlignTop | Qt.AlignRight
        content: host.showing ? card : null
        contentKey: host.messageId
    }

    Component {
        id: card

        Item {
            id: slot

            // Taken once (the bindings are cut on completion): a card that is leaving keeps
            // its own message.
            property string messageId: host.messageId
            property string text: host.text
            readonly property bool current: messageId === host.messageId

            Component.onCompleted: {
                slot.messageId = slot.messageId;
                slot.text = slot.text;
            }

            width: Math.min(switcher.width, 500)
            height: surface.height

            DropShadow {
                anchors.fill: surface
                source: surface
                transparentBorder: true
                horizontalOffset: 0
                verticalOffset: 4
                radius: 10
                samples: 21
                color: Qt.rgba(Theme.shadow.r, Theme.shadow.g, Theme.shadow.b, 0.3)
                opacity: surface.opacity
            }

            Rectangle {
                id: surface

                objectName: slot.current ? "commonMessage" : "leavingMessage"
                width: slot.width
                height: Math.max(closeButton.implicitHeight, message.implicitHeight) + 16
                radius: 14
                color: Theme.surfaceContainerLow
                opacity: 1 - Math.min(1, Math.abs(x) / width)

                Behavior on x {
                    enabled: !drag.active
                    NumberAnimation { duration: 200; easing.type: Easing.OutCubic }
                }

                Label {
                    id: message
                    objectName: slot.current ? "commonMessageText" : ""
                    anchors.verticalCenter: parent.verticalCenter
                    x: 16
                    width: parent.width - 32 - 16 - closeButton.width
                    text: slot.text
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font: Theme.bodyMedium
                    color: Theme.onSurface
                }
                IconAction {
                    id: closeButton
                    objectName: slot.current ? "commonMessageClose" : ""
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.right: parent.right
                    anchors.rightMargin: 16
                    implicitWidth: 32
                    implicitHeight: 32
                    padding: 6
                    glyph: "close"
                    onClicked: host.close(slot.messageId)
                }

                DragHandler {
                    id: drag
                    target: surface
                    yAxis.enabled: false
                    // A third of the width away closes it; less springs back.
                    onActiveChanged: if (!active) {
                        if (Math.abs(surface.x) > surface.width / 3)
                            host.close(slot.messageId);
                        else
                            surface.x = 0;
                    }
                }
            }
        }
    }
}
