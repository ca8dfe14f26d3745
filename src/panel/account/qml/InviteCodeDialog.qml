import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// The registration's word that the panel asks for an invitation code.
CommonDialog {
    id: dialog

    objectName: "inviteDialog"
    title: L10n.texts.inviteCodeRequired
    actions: [
        TextAction {
            objectName: "inviteUnderstood"
            text: L10n.texts.iUnderstand
            onClicked: dialog.dismiss()
        }
    ]

    Label {
        width: 300
        text: L10n.texts.inviteCodeRequiredMessage
        wrapMode: Text.Wrap
        font: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }
}
