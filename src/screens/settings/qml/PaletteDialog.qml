pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings

// Picks a new seed colour on the hue ring and square; Confirm answers its ARGB value,
// Cancel nothing. The picked colour is opaque; it starts at opaque black.
CommonDialog {
    id: dialog

    required property ThemePageState state
    property color picked: "#ff000000"

    objectName: "paletteDialog"
    title: L10n.texts.palette
    contentWidth: 250

    actions: [
        TextAction {
            objectName: "paletteCancel"
            text: L10n.texts.cancel
            onClicked: dialog.dismiss()
        },
        TextAction {
            objectName: "paletteConfirm"
            text: L10n.texts.confirm
            onClicked: dialog.pop(dialog.state.argbOf(dialog.picked))
        }
    ]

    Column {
        width: 250
        spacing: 0
        Item { width: 1; height: 8 }
        ColorWheelPicker {
            id: picker
            objectName: "palettePicker"
            width: 250
            height: 250
            color: dialog.picked
            onColorChanged: dialog.picked = picker.color
        }
        Item { width: 1; height: 24 }
        SeedColorTheme {
            anchors.horizontalCenter: parent.horizontalCenter
            seedColor: dialog.picked
            Button {
                id: readout
                objectName: "paletteHex"
                text: dialog.state.hexText(dialog.picked)
                contentItem: Text {
                    text: readout.text
                    font: Theme.labelLarge
                    color: ThemeScope.colors.onPrimary
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                }
                background: Rectangle {
                    radius: 20
                    implicitHeight: 40
                    color: ThemeScope.colors.primary
                }
            }
        }
    }
}
