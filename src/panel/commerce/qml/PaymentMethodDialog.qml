pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n

// The purchase's payment-method choice: one row per method with its icon, name and radio
// mark; Confirm closes with the chosen method's id, Cancel or a dismissal with nothing.
CommonDialog {
    id: dialog

    property var methods: []
    property string chosen

    objectName: "paymentMethodDialog"
    title: L10n.texts?.xboardSelectPaymentMethod ?? ""
    contentWidth: 340
    actions: [
        Button {
            objectName: "methodCancel"
            text: L10n.texts?.cancel ?? ""
            flat: true
            onClicked: dialog.dismiss()
        },
        Button {
            objectName: "methodConfirm"
            text: L10n.texts?.confirm ?? ""
            enabled: dialog.chosen !== ""
            highlighted: true
            onClicked: dialog.pop(dialog.chosen)
        }
    ]

    ListView {
        width: 340
        height: Math.min(contentHeight, 320)
        clip: true
        model: dialog.methods
        delegate: ItemDelegate {
            id: row
            required property var modelData
            required property int index
            readonly property bool selected: dialog.chosen === row.modelData.id
            objectName: "method:" + row.modelData.id
            width: 340
            onClicked: dialog.chosen = row.modelData.id
            contentItem: RowLayout {
                spacing: 12
                PaymentMethodIcon { iconAddress: row.modelData.icon ?? "" }
                Label {
                    objectName: "methodName"
                    Layout.fillWidth: true
                    text: row.modelData.name
                    font.bold: row.selected
                    color: row.selected ? Theme.primary : Theme.onSurface
                    elide: Text.ElideRight
                }
                RadioButton {
                    checked: row.selected
                    onClicked: dialog.chosen = row.modelData.id
                }
            }
            Rectangle {
                visible: row.index > 0
                width: parent.width
                height: 1
                color: Theme.outlineVariant
            }
        }
    }
}
