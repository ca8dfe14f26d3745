import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// A full-width button of the subscription cards: an icon and a label in `ink` on `tint`.
Button {
    id: button

    property string glyph: "shopping_bag"
    property string label
    property color tint: Theme.primary
    property color ink: Theme.onPrimary

    implicitHeight: 40
    text: button.label
    contentItem: Item {
        implicitHeight: 24
        Row {
            anchors.centerIn: parent
            spacing: 6
            Label {
                text: button.glyph
                font.family: Theme.iconFontFamily
                font.pixelSize: 18
                color: button.ink
            }
            Label {
                text: button.label
                font.weight: Font.Medium
                color: button.ink
            }
        }
    }
    background: Rectangle {
        radius: 8
        color: button.down ? Qt.darker(button.tint, 1.15) : button.tint
    }
}
