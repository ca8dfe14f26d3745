import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// A small white chip of the purchase page's plan header: an icon and a text.
Rectangle {
    id: chip

    property string icon
    property string text

    implicitWidth: chipRow.implicitWidth + 16
    implicitHeight: 28
    radius: 14
    color: Qt.rgba(1, 1, 1, 0.2)

    Row {
        id: chipRow
        anchors.centerIn: parent
        spacing: 4
        Text {
            text: chip.icon
            font.family: Theme.iconFontFamily
            font.pixelSize: 16
            color: "white"
        }
        Label {
            objectName: "chipText"
            text: chip.text
            font.pixelSize: 13
            color: "white"
        }
    }
}
