import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// A pressable card: "plain" with an outline, or "filled". Without an onPressed handler
// connected (pressable false) it does not react.
Control {
    id: card

    // "plain" or "filled"
    property string type: "plain"
    property bool selected: false
    property bool pressable: true
    property real radius: 12
    readonly property bool active: pressable && (hovered || pressed || visualFocus)
    readonly property color foreground: selected ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
    readonly property bool pressed: tap.pressed

    signal pressedCard()

    function withAlpha(c, a) { return Qt.rgba(c.r, c.g, c.b, a) }

    objectName: "commonCard"
    hoverEnabled: pressable
    padding: 0

    background: Rectangle {
        radius: card.radius
        color: card.type === "filled"
               ? (card.selected ? card.withAlpha(Theme.secondaryContainer, 204 / 255)
                                : Theme.surfaceContainerHigh)
               : (card.selected ? Theme.secondaryContainer : Theme.surfaceContainerLow)
        border.width: card.type === "plain" ? 1 : 0
        border.color: card.active
                      ? card.withAlpha(Theme.primary, card.selected ? 204 / 255 : 153 / 255)
                      : (card.selected ? Theme.primary : Theme.surfaceContainerHighest)
    }

    TapHandler {
        id: tap
        enabled: card.pressable
        onTapped: card.pressedCard()
    }
}
