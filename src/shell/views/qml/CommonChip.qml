pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Templates as T
import Norvane.Shell

// A chip: "action" runs `tapped` when pressed; "delete" carries a delete button that does.
// `avatar` stands before the label.
T.Control {
    id: chip

    property string label
    // "action" or "delete"
    property string type: "action"
    property Component avatar: null

    signal tapped()

    objectName: "commonChip"
    implicitWidth: row.implicitWidth + 16
    implicitHeight: 32
    hoverEnabled: true

    // The delete chip reacts only on its delete button.
    TapHandler {
        enabled: chip.type === "action"
        onTapped: chip.tapped()
    }

    background: Rectangle {
        radius: 8
        antialiasing: true
        color: chip.hovered && chip.type === "action"
               ? Qt.rgba(Theme.onSurfaceVariant.r, Theme.onSurfaceVariant.g,
                         Theme.onSurfaceVariant.b, 0.08)
               : "transparent"
        border.width: 1
        border.color: Theme.outlineVariant
    }

    contentItem: Item { // qmllint disable deferred-property-id
        Row {
            id: row
            x: 8
            anchors.verticalCenter: parent.verticalCenter
            ComponentHost {
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: chip.avatar
            }
            Text {
                leftPadding: 4
                rightPadding: 4
                anchors.verticalCenter: parent.verticalCenter
                text: chip.label
                font: Theme.labelLarge
                color: Theme.onSurfaceVariant
            }
            Text {
                objectName: "chipDelete"
                visible: chip.type === "delete"
                anchors.verticalCenter: parent.verticalCenter
                text: "close"
                font.family: Theme.iconFontFamily
                font.pixelSize: 18
                color: Theme.onSurfaceVariant
                TapHandler { onTapped: chip.tapped() }
            }
        }
    }
}
