pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// A flat text button in the primary colour, as dialogs and title bars use.
Button {
    id: button

    flat: true
    font: Theme.labelLarge
    leftPadding: 12
    rightPadding: 12
    implicitHeight: 40

    contentItem: Label {
        text: button.text
        font: button.font
        color: button.enabled ? Theme.primary : Theme.onSurfaceVariant
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 20
        color: button.down ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.12)
             : button.hovered ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.08) : "transparent"
    }
}
