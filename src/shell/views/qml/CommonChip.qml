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
    // The scheme of the nearest SeedColorTheme above, else the app's.
    readonly property SchemeColors scheme: ThemeScope.colors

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
               ? Qt.rgba(chip.scheme.onSurfaceVariant.r, chip.scheme.onSurfaceVariant.g,
                         chip.scheme.onSurfaceVariant.b, 0.08)
               : "transparent"
        border.width: 1
        border.color: chip.scheme.outlineVariant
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
                color: chip.scheme.onSurfaceVariant
            }
            Text {
                objectName: "chipDelete"
                visible: chip.type === "delete"
                anchors.verticalCenter: parent.verticalCenter
                text: "close"
                font.family: Theme.iconFontFamily
                font.pixelSize: 18
                color: chip.scheme.onSurfaceVariant
                TapHandler { onTapped: chip.tapped() }
            }
        }
    }
}
