import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// A full-width button of the subscription cards: an icon and a label on the given colour.
Button {
    id: button

    property string glyph: "shopping_bag"
    property string label
    property color tint: Theme.primary

    implicitHeight: 40
    text: button.label
    contentItem: Item {
        implicitHeight: row.implicitHeight
        Row {
            id: row
            anchors.centerIn: parent
            spacing: 6
            Label {
                text: button.glyph
                font.family: Theme.iconFontFamily
                font.pixelSize: 18
                color: "white"
            }
            Label {
                text: button.label
                font.weight: Font.Medium
                color: "white"
            }
        }
    }
    background: Rectangle {
        radius: 8
        color: button.down ? Qt.darker(button.tint, 1.15) : button.tint
    }
}
