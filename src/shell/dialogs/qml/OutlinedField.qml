pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// The dialogs' text field: 1 px outline with corners of 4, an optional label above and unit at
// the end, its error under it. It grows from minLines to maxLines as the text wraps.
// `interacted` turns true at the first edit, from when the error follows the text.
Item {
    id: field

    property alias text: area.text
    property string label
    property string suffixText
    property string errorText
    property int minLines: 1
    property int maxLines: 1
    property bool interacted: false
    readonly property alias input: area

    signal edited()
    signal submitted()

    implicitWidth: 200
    readonly property real labelHeight: labelText.visible ? labelText.implicitHeight : 0
    implicitHeight: labelHeight + box.height + (errorLabel.visible ? errorLabel.implicitHeight + 4 : 0)

    Label {
        id: labelText
        visible: field.label !== ""
        bottomPadding: 4
        text: field.label
        font: Theme.bodySmall
        color: field.errorText !== "" ? Theme.error : Theme.onSurfaceVariant
    }

    Rectangle {
        id: box
        y: field.labelHeight
        width: parent.width
        readonly property real lineHeight: area.font.pixelSize > 0 ? area.font.pixelSize * 1.5 : 22
        height: Math.max(field.minLines * lineHeight,
                         Math.min(field.maxLines * lineHeight, area.contentHeight)) + 16
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: field.errorText !== "" ? Theme.error : "black"

        Flickable {
            id: scroller
            x: 12
            y: 8
            width: box.width - 24 - (suffix.visible ? suffix.width + 8 : 0)
            height: box.height - 16
            contentWidth: width
            contentHeight: area.contentHeight
            clip: true
            boundsBehavior: Flickable.StopAtBounds

            TextEdit {
                id: area
                objectName: "fieldInput"
                width: scroller.width
                wrapMode: TextEdit.Wrap
                font: Theme.bodyLarge
                color: Theme.onSurface
                selectionColor: Theme.primaryContainer
                selectedTextColor: Theme.onPrimaryContainer
                selectByMouse: true
                inputMethodHints: Qt.ImhUrlCharactersOnly | Qt.ImhNoAutoUppercase
                onTextChanged: if (activeFocus || field.interacted) {
                    field.interacted = true;
                    field.edited();
                }
                Keys.onReturnPressed: field.submitted()
                Keys.onEnterPressed: field.submitted()
            }
        }

        Label {
            id: suffix
            visible: field.suffixText !== ""
            anchors.right: parent.right
            anchors.rightMargin: 12
            anchors.verticalCenter: parent.verticalCenter
            text: field.suffixText
            font: Theme.bodyLarge
            color: Theme.onSurfaceVariant
        }
    }

    Label {
        id: errorLabel
        objectName: "fieldError"
        anchors.top: box.bottom
        anchors.topMargin: 4
        x: 12
        width: parent.width - 24
        visible: field.errorText !== ""
        text: field.errorText
        wrapMode: Text.Wrap
        font: Theme.bodySmall
        color: Theme.error
    }
}
