pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// The notice the user must agree to before the app runs: Exit pops false, Agree pops true.
CommonDialog {
    id: disclaimer

    objectName: "disclaimerDialog"
    title: L10n.texts.disclaimer
    actions: [
        TextAction {
            objectName: "disclaimerExit"
            text: L10n.texts.exit
            onClicked: disclaimer.pop(false)
        },
        TextAction {
            objectName: "disclaimerAgree"
            text: L10n.texts.agree
            onClicked: disclaimer.pop(true)
        }
    ]

    Label {
        width: 300
        text: L10n.texts.disclaimerDesc
        wrapMode: Text.Wrap
        font: Theme.bodyMedium
        color: Theme.onSurfaceVariant
    }
}
