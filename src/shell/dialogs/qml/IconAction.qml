pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// A round icon button; `icon` is the icon font's ligature name.
ToolButton {
    id: button

    property string glyph
    property color tint: Theme.onSurfaceVariant

    implicitWidth: 40
    implicitHeight: 40
    padding: 8

    contentItem: Text {
        text: button.glyph
        font.family: Theme.iconFontFamily
        font.pixelSize: 24
        color: button.tint
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
    background: Rectangle {
        radius: 20
        color: button.down ? Qt.rgba(button.tint.r, button.tint.g, button.tint.b, 0.12)
             : button.hovered ? Qt.rgba(button.tint.r, button.tint.g, button.tint.b, 0.08) : "transparent"
    }
}
