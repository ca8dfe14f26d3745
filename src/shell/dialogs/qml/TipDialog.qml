pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// The tip dialog: a message in a box 300 wide and at most 200 high that scrolls, then Cancel
// (pops false) and the confirm button (pops true).
CommonDialog {
    id: tip

    property string message
    property string confirmText

    objectName: "tipDialog"
    actions: [
        TextAction {
            objectName: "tipCancel"
            text: L10n.texts.cancel
            onClicked: tip.pop(false)
        },
        TextAction {
            objectName: "tipConfirm"
            text: tip.confirmText !== "" ? tip.confirmText : L10n.texts.confirm
            onClicked: tip.pop(true)
        }
    ]

    Flickable {
        objectName: "tipMessageBox"
        width: 300
        height: Math.min(200, messageText.implicitHeight)
        contentWidth: width
        contentHeight: messageText.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.VerticalFlick
        ScrollBar.vertical: ScrollBar {}

        TextEdit {
            id: messageText
            width: parent.width
            readOnly: true
            selectByMouse: true
            textFormat: Text.AutoText
            wrapMode: Text.Wrap
            text: tip.message
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
    }
}
