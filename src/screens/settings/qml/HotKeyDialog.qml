pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings

// Records the keys pressed while it is open. It takes the focus and keeps every key, so
// Enter and Escape are recorded instead of acting on it. Only Confirm and Remove store.
CommonDialog {
    id: dialog

    required property HotKeyDialogState state

    objectName: "hotKeyDialog"
    title: dialog.state.title
    contentWidth: 300
    focus: true

    Keys.onPressed: event => { event.accepted = true }
    Keys.onReleased: event => { event.accepted = true }
    Component.onCompleted: dialog.forceActiveFocus()
    Component.onDestruction: dialog.state.stopRecording()

    actions: [
        TextAction {
            objectName: "hotKeyRemove"
            text: L10n.texts.remove
            focusPolicy: Qt.NoFocus
            onClicked: {
                dialog.pop(null)
                dialog.state.remove()
            }
        },
        Item { width: 8; height: 1 },
        TextAction {
            objectName: "hotKeyConfirm"
            text: L10n.texts.confirm
            focusPolicy: Qt.NoFocus
            onClicked: {
                dialog.pop(null)
                dialog.state.confirm()
            }
        }
    ]

    Item {
        width: 300
        implicitHeight: dialog.state.hasKey ? caps.implicitHeight : hint.implicitHeight

        Text {
            id: hint
            objectName: "hotKeyHint"
            visible: !dialog.state.hasKey
            width: parent.width
            text: L10n.texts.pressKeyboard
            wrapMode: Text.Wrap
            font: Theme.bodyLarge
            color: Theme.onSurface
        }
        Flow {
            id: caps
            visible: dialog.state.hasKey
            width: parent.width
            spacing: 8
            Repeater {
                model: dialog.state.caps
                Item {
                    id: cap
                    required property string modelData
                    width: cap.modelData === "+" ? plus.implicitWidth : chip.implicitWidth
                    height: chip.implicitHeight
                    Text {
                        id: plus
                        visible: cap.modelData === "+"
                        anchors.centerIn: parent
                        text: "+"
                        font: Theme.titleMedium
                        color: Theme.onSurface
                    }
                    HotKeyChip {
                        id: chip
                        visible: cap.modelData !== "+"
                        label: cap.modelData
                    }
                }
            }
        }
    }
}
