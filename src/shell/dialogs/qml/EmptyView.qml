import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// What a list shows when it has nothing: a picture above a short text.
Item {
    id: empty

    property string text
    property string glyph: "inbox"

    objectName: "emptyView"

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 300)
        spacing: 16
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: empty.glyph
            font.family: Theme.iconFontFamily
            font.pixelSize: 96
            color: Theme.primaryContainer
        }
        Label {
            objectName: "emptyText"
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.text
            font: Theme.titleMedium
            color: Qt.rgba(Theme.onSurfaceVariant.r, Theme.onSurfaceVariant.g,
                           Theme.onSurfaceVariant.b, 204 / 255)
        }
    }
}
