pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// The regular floating button with the plus icon.
RoundButton {
    id: button

    objectName: "addButton"
    implicitWidth: 56
    implicitHeight: 56
    radius: 16

    contentItem: Text {
        text: "add"
        font.family: Theme.iconFontFamily
        font.pixelSize: 24
        color: Theme.onPrimaryContainer
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 16
        color: button.down ? Qt.darker(Theme.primaryContainer, 1.08) : Theme.primaryContainer
    }
}
