pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// Edits a value, or a key and value. Confirm pops the value text, or {key, value} with a key
// field, once both fields pass: each field's own check first, then it must not be empty.
CommonDialog {
    id: keyValue

    // {label, value, validator}; undefined for a value-only dialog.
    property var keyField
    // {label, value, validator}
    property var valueField: ({ label: "", value: "" })
    readonly property bool hasKey: keyField !== undefined && keyField !== null

    function check() {
        let ok = true;
        if (keyValue.hasKey) {
            keyInput.errorText = DialogForms.keyError(keyValue.keyField.validator ?? null, keyInput.text);
            ok = keyInput.errorText === "";
        }
        valueInput.errorText = DialogForms.valueError(keyValue.valueField.validator ?? null, valueInput.text);
        return ok && valueInput.errorText === "";
    }
    function confirm() {
        keyInput.interacted = keyValue.hasKey;
        valueInput.interacted = true;
        if (!keyValue.check())
            return;
        keyValue.pop(keyValue.hasKey ? { key: keyInput.text, value: valueInput.text }
                                     : valueInput.text);
    }

    objectName: "keyValueDialog"
    actions: [
        TextAction { objectName: "keyValueConfirm"; text: L10n.texts.confirm; onClicked: keyValue.confirm() }
    ]

    Column {
        width: parent.width
        spacing: 16

        OutlinedField {
            id: keyInput
            objectName: "keyField"
            visible: keyValue.hasKey
            width: parent.width
            label: keyValue.hasKey ? keyValue.keyField.label ?? "" : ""
            text: keyValue.hasKey ? keyValue.keyField.value ?? "" : ""
            minLines: 1
            maxLines: 2
            onEdited: errorText = DialogForms.keyError(keyValue.keyField.validator ?? null, text)
            onSubmitted: keyValue.confirm()
        }
        OutlinedField {
            id: valueInput
            objectName: "valueField"
            width: parent.width
            label: keyValue.valueField.label ?? ""
            text: keyValue.valueField.value ?? ""
            minLines: 1
            maxLines: 3
            onEdited: errorText = DialogForms.valueError(keyValue.valueField.validator ?? null, text)
            onSubmitted: keyValue.confirm()
        }
    }
    Component.onCompleted: (hasKey ? keyInput : valueInput).input.forceActiveFocus()
}
