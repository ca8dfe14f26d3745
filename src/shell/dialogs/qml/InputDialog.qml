pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// Edits one text. Submit (or Enter) pops the text as it stands once the validator accepts it;
// Reset, shown only when the reset value differs from the starting text, pops the reset value.
CommonDialog {
    id: input

    property string value
    property string suffixText
    // A text, or undefined for none.
    property var resetValue
    // function(text) -> error text; null for none.
    property var validator: null
    readonly property string text: field.text
    readonly property bool showsReset: DialogForms.showsReset(resetValue, value)

    function check() {
        field.errorText = DialogForms.inputError(input.validator, field.text);
        return field.errorText === "";
    }
    function submit() {
        field.interacted = true;
        if (input.check())
            input.pop(field.text);
    }
    function reset() {
        if (input.resetValue !== undefined && input.resetValue !== null)
            input.pop(input.resetValue);
    }

    objectName: "inputDialog"
    actions: [
        TextAction {
            objectName: "inputReset"
            visible: input.showsReset
            text: L10n.texts.reset
            onClicked: input.reset()
        },
        Item { visible: input.showsReset; width: 4; height: 1 },
        TextAction { objectName: "inputSubmit"; text: L10n.texts.submit; onClicked: input.submit() }
    ]

    OutlinedField {
        id: field
        objectName: "inputField"
        width: parent.width
        text: input.value
        suffixText: input.suffixText
        minLines: 1
        maxLines: 5
        onEdited: input.check()
        onSubmitted: input.submit()
        Component.onCompleted: field.input.forceActiveFocus()
    }
}
