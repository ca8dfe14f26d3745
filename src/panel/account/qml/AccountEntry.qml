import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// An entry of the account page's cards: a leading icon, the title and, where given, a trailing
// text and a trailing icon.
ListItem {
    id: entry

    property string icon
    property color iconColor: Theme.onSurfaceVariant
    property string trailingText
    property string trailingIcon

    leading: Text {
        text: entry.icon
        font.family: Theme.iconFontFamily
        font.pixelSize: 24
        color: entry.iconColor
    }
    trailing: Row {
        spacing: 4
        Label {
            objectName: "entryTrailingText"
            anchors.verticalCenter: parent.verticalCenter
            visible: entry.trailingText !== ""
            text: entry.trailingText
            font: Theme.bodyMedium
            color: Theme.primary
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            visible: entry.trailingIcon !== ""
            text: entry.trailingIcon
            font.family: Theme.iconFontFamily
            font.pixelSize: 20
            color: Theme.onSurfaceVariant
        }
    }
}
