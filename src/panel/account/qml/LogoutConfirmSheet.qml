import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// Asks before signing out; Logout pops true, Cancel closes it.
CommonDialog {
    id: sheet

    objectName: "logoutConfirmSheet"
    contentWidth: 320

    Column {
        width: 320
        spacing: 16
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 32
            height: 4
            radius: 2
            color: Theme.outlineVariant
        }
        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 64
            height: 64
            radius: 32
            color: Theme.errorContainer
            Text {
                anchors.centerIn: parent
                text: "logout"
                font.family: Theme.iconFontFamily
                font.pixelSize: 32
                color: Theme.error
            }
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.texts.xboardLogoutConfirmTitle
            font: ViewRules.withWeight(Theme.titleLarge, 700)
            color: Theme.onSurface
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.texts.xboardLogoutConfirmContent
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
        Button {
            id: confirm
            objectName: "logoutConfirm"
            width: parent.width
            text: L10n.texts.xboardLogout
            font.weight: 600
            palette.buttonText: Theme.onError
            background: Rectangle {
                radius: 20
                implicitHeight: 40
                color: confirm.down ? Qt.darker(Theme.error, 1.1) : Theme.error
            }
            onClicked: sheet.pop(true)
        }
        Button {
            id: cancel
            objectName: "logoutCancel"
            width: parent.width
            text: L10n.texts.cancel
            palette.buttonText: Theme.primary
            background: Rectangle {
                radius: 20
                implicitHeight: 40
                color: "transparent"
                border.width: 1
                border.color: Theme.outline
            }
            onClicked: sheet.dismiss()
        }
    }
}
