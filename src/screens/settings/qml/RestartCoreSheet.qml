pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings

// Asks before the core restarts; Confirm Restart closes it and restarts the core, which tells
// "核心已重启" once done.
CommonDialog {
    id: sheet

    required property ToolsPageState state

    objectName: "restartCoreSheet"
    contentWidth: 320

    Column {
        width: 320
        spacing: 16
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: "autorenew"
            font.family: Theme.iconFontFamily
            font.pixelSize: 48
            color: Theme.primary
        }
        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            text: L10n.texts.xboardRestartCore
            font: ViewRules.withWeight(Theme.titleLarge, Font.Bold)
            color: Theme.onSurface
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: L10n.texts.xboardRestartCoreDesc
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
        Row {
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 12
            Button {
                objectName: "restartCancel"
                text: L10n.texts.cancel
                onClicked: sheet.dismiss()
            }
            Button {
                objectName: "restartConfirm"
                text: L10n.texts.xboardConfirmRestart
                highlighted: true
                onClicked: {
                    sheet.pop(true)
                    sheet.state.restartCore()
                }
            }
        }
    }
}
