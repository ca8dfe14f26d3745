import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// A chip: "action" runs tapped when pressed; "delete" carries a delete button that does.
Rectangle {
    id: chip

    property string label
    // "action" or "delete"
    property string type: "action"
    property Item avatar: null

    signal tapped()

    objectName: "commonChip"
    implicitWidth: row.implicitWidth + 16
    implicitHeight: 32
    radius: 8
    color: "transparent"
    border.width: 1
    border.color: Theme.outlineVariant

    Row {
        id: row
        x: 8
        anchors.verticalCenter: parent.verticalCenter
        spacing: 4
        Item {
            visible: chip.avatar !== null
            width: chip.avatar ? chip.avatar.width : 0
            height: chip.avatar ? chip.avatar.height : 0
            data: chip.avatar ? [chip.avatar] : []
        }
        Label {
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
    TapHandler {
        enabled: chip.type === "action"
        onTapped: chip.tapped()
    }
}
