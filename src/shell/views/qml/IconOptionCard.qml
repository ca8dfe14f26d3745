pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// An option of an option panel: its icon and label on a plain card.
CommonCard {
    id: option

    property string label
    property string icon

    objectName: "iconOptionCard"
    type: "plain"
    radius: 12
    padding: 12

    Row {
        spacing: 8
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: option.icon
            font.family: Theme.iconFontFamily
            font.pixelSize: option.iconSize
            color: option.iconColor
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: option.label
            font: Theme.bodyMedium
            color: option.foreground
        }
    }
}
