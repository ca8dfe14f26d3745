pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// One chat line: staff lines at the left with a support-agent avatar, the user's at the right
// in the accent colour; each slides and fades in once when first made.
Item {
    id: line

    required property string content
    required property bool fromAgent
    property real maxBubbleWidth: 400

    implicitHeight: Math.max(bubble.height, 36) + 8
    opacity: 0

    Component.onCompleted: entrance.start()

    ParallelAnimation {
        id: entrance
        NumberAnimation { target: line; property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.OutQuad }
        NumberAnimation {
            target: row
            property: "x"
            from: line.fromAgent ? -bubble.width * 0.3 : bubble.width * 0.3
            to: 0
            duration: 300
            easing.type: Easing.OutQuad
        }
    }

    Item {
        id: row
        width: line.width
        height: line.height

        Rectangle {
            id: avatar
            width: 36
            height: 36
            radius: 18
            x: line.fromAgent ? 0 : row.width - width
            color: line.fromAgent ? Theme.secondaryContainer : Theme.primaryContainer
            Label {
                anchors.centerIn: parent
                text: line.fromAgent ? "support_agent" : "person"
                font.family: Theme.iconFontFamily
                font.pixelSize: 20
                color: line.fromAgent ? Theme.onSecondaryContainer : Theme.onPrimaryContainer
            }
        }
        Rectangle {
            id: bubble
            objectName: "chatBubble"
            width: Math.min(text.implicitWidth + 24, line.maxBubbleWidth)
            height: text.implicitHeight + 16
            x: line.fromAgent ? avatar.width + 8 : row.width - avatar.width - 8 - width
            radius: 16
            color: line.fromAgent ? Theme.surfaceContainerHigh : Theme.primary
            Text {
                id: text
                objectName: "chatText"
                x: 12
                y: 8
                width: bubble.width - 24
                text: line.content
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodyMedium
                color: line.fromAgent ? Theme.onSurface : Theme.onPrimary
            }
        }
    }
}
