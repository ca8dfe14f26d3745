pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// An option of an option panel: its label on a plain card.
CommonCard {
    id: option

    property string label

    objectName: "textOptionCard"
    type: "plain"
    radius: 12
    padding: 12

    Text {
        text: option.label
        font: Theme.bodyMedium
        color: option.foreground
    }
}
