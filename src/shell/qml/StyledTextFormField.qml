pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// The outlined, filled text input of the panel forms. `validate` returns an error text or an
// empty one; check() runs it and shows the result.
TextField {
    id: field

    property string labelText
    property string hintText
    property string prefixIcon
    property Item suffix
    property bool obscureText: false
    property var validate: null
    property string errorText: ""
    readonly property bool hasError: errorText !== ""
    // The label sits above the text once the field has focus or text; until then the text
    // line (the placeholder) is centred.
    readonly property bool labelRaised: labelText !== "" && (activeFocus || text !== "")

    function check() {
        errorText = validate ? (validate(text) || "") : ""; // qmllint disable type
        return !hasError;
    }

    echoMode: obscureText ? TextInput.Password : TextInput.Normal
    font: Theme.bodyLarge
    color: Theme.onSurface
    placeholderText: activeFocus || labelText === "" ? hintText : labelText
    placeholderTextColor: Qt.rgba(Theme.onSurfaceVariant.r, Theme.onSurfaceVariant.g,
                                  Theme.onSurfaceVariant.b, 0.6)
    selectionColor: Theme.primaryContainer
    selectedTextColor: Theme.onPrimaryContainer
    leftPadding: prefixIcon !== "" ? 48 : 16
    rightPadding: suffix ? suffix.width + 16 : 16
    topPadding: labelRaised ? 22 : 16
    bottomPadding: labelRaised ? 10 : 16
    implicitHeight: 56

    background: Rectangle {
        radius: 12
        color: Theme.surfaceContainerHighest
        border.width: WidgetGeometry.fieldBorderWidth(field.activeFocus, field.hasError)
        border.color: WidgetGeometry.fieldBorderColor(Theme, field.activeFocus, field.hasError)

        Text {
            x: field.leftPadding
            y: 6
            visible: field.labelRaised
            text: field.labelText
            font: Theme.bodySmall
            color: field.hasError ? Theme.error : Theme.onSurfaceVariant
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            x: 14
            visible: field.prefixIcon !== ""
            text: field.prefixIcon
            font.family: Theme.iconFontFamily
            font.pixelSize: 22
            color: Theme.onSurfaceVariant
        }
    }

    onSuffixChanged: if (suffix) {
        suffix.parent = field;
        suffix.anchors.right = field.right;
        suffix.anchors.rightMargin = 8;
        suffix.anchors.verticalCenter = field.verticalCenter;
    }

    Text {
        anchors.top: parent.bottom
        anchors.topMargin: 4
        x: 16
        visible: field.hasError
        text: field.errorText
        font: Theme.bodySmall
        color: Theme.error
    }
}
