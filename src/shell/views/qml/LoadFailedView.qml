import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n

// The error state of a page whose load failed: the icon, "Load Failed", the failure's text and
// the retry button.
ColumnLayout {
    id: failed

    property string error
    property color errorColor: Theme.onSurfaceVariant

    signal retry()

    spacing: 12

    Text {
        Layout.alignment: Qt.AlignHCenter
        text: "error_outline"
        font.family: Theme.iconFontFamily
        font.pixelSize: 64
        color: Theme.error
    }
    Label {
        Layout.alignment: Qt.AlignHCenter
        text: L10n.texts.loadFailed
        font.bold: true
        color: Theme.onSurface
    }
    Label {
        objectName: "loadErrorText"
        Layout.fillWidth: true
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.Wrap
        text: failed.error
        color: failed.errorColor
    }
    Button {
        objectName: "loadRetry"
        Layout.alignment: Qt.AlignHCenter
        text: L10n.texts.xboardRetry
        onClicked: failed.retry()
    }
}
