import QtQuick
import Norvane.Shell

// The traffic bar of the subscription cards: the used share in the tone's colour.
Rectangle {
    id: bar

    property real value: 0
    property color tint: Theme.primary

    implicitHeight: 6
    radius: 3
    color: Theme.surfaceContainerHighest

    Rectangle {
        objectName: "usageFill"
        width: bar.width * Math.max(0, Math.min(1, bar.value))
        height: bar.height
        radius: bar.radius
        color: bar.tint
    }
}
