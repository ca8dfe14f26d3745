pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// One key of a hot key as a filled card holding its label; pressing it does nothing.
CommonCard {
    id: chip

    property string label

    objectName: "hotKeyChip"
    type: "filled"
    radius: 12
    pressable: false

    Text {
        padding: 12
        text: chip.label
        font.pixelSize: 16
        color: chip.foreground
    }
}
