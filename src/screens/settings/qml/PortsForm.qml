pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings

// The five listening ports: the mixed port, and behind the toggle the other four. Its state
// checks and stores them; the dialog closes when the state says so.
CommonDialog {
    id: form

    required property PortsFormState state
    readonly property var labels: [L10n.texts.mixedPort, L10n.texts.port, L10n.texts.socksPort,
                                   L10n.texts.redirPort, L10n.texts.tproxyPort]

    objectName: "portsForm"
    title: L10n.texts.port

    Connections {
        target: form.state
        function onCloseRequested() { form.pop(true) }
    }

    actions: [
        Item {
            width: form.width - 48
            height: 40

            IconAction {
                objectName: "portsShowMore"
                anchors.left: parent.left
                glyph: form.state.showMore ? "unfold_less" : "unfold_more"
                tint: Theme.onSecondaryContainer
                background: Rectangle {
                    radius: 20
                    color: Theme.secondaryContainer
                }
                onClicked: form.state.toggleShowMore()
            }
            Row {
                anchors.right: parent.right
                spacing: 4
                TextAction {
                    objectName: "portsReset"
                    text: L10n.texts.reset
                    onClicked: form.state.askReset()
                }
                TextAction {
                    objectName: "portsSubmit"
                    text: L10n.texts.submit
                    onClicked: form.state.submit()
                }
            }
        }
    ]

    // The form grows and shrinks from the top as the extra fields come and go.
    Item {
        width: parent.width
        height: fields.implicitHeight + 8
        clip: true

        Behavior on height {
            NumberAnimation {
                duration: 200
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0.25, 0.46, 0.45, 0.94, 1, 1]
            }
        }

        Column {
            id: fields
            y: 8
            width: parent.width
            spacing: 24

            Repeater {
                model: 5
                OutlinedField {
                    required property int index
                    objectName: "portField" + index
                    width: fields.width
                    visible: index === 0 || form.state.showMore
                    label: form.labels[index]
                    // The state keeps the text while the field is hidden.
                    text: form.state.texts[index]
                    errorText: form.state.errors[index]
                    onEdited: form.state.edit(index, text)
                    onSubmitted: form.state.submit()
                }
            }
        }
    }
}
