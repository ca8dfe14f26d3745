pragma ComponentBehavior: Bound

import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.App

// A found update. Update Later closes it; the update button opens the download and closes it,
// except a forced update's dialog, which stays until the app ends.
CommonDialog {
    id: update

    required property bool forced
    required property string latestVersion
    required property string currentVersion
    required property string releaseNotes
    // Opens the download address (C++: https only, when the system can open it).
    required property UpdateLinkOpener updater

    objectName: "updateCheckDialog"
    // Wide enough for both actions in one row: in some languages they pass the default width.
    contentWidth: Math.max(300, (later.visible ? later.implicitWidth : 0) + updateNow.implicitWidth)
    actions: [
        TextAction {
            id: later

            objectName: "updateLater"
            visible: !update.forced
            text: L10n.texts.updateCheckUpdateLater
            onClicked: update.pop(false)
        },
        Button {
            id: updateNow

            objectName: "updateNow"
            text: update.forced ? L10n.texts.updateCheckMustUpdate : L10n.texts.updateCheckUpdateNow
            font: Theme.labelLarge
            implicitHeight: 40
            leftPadding: 16
            rightPadding: 16
            contentItem: Row {
                spacing: 8

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "download"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 18
                    color: update.forced ? Theme.onError : Theme.onPrimary
                }
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: updateNow.text
                    font: updateNow.font
                    color: update.forced ? Theme.onError : Theme.onPrimary
                }
            }
            background: Rectangle {
                radius: 20
                color: update.forced ? Theme.error : Theme.primary
            }
            onClicked: {
                update.updater.openUpdate()
                if (!update.forced)
                    update.pop(true)
            }
        }
    ]

    ColumnLayout {
        width: update.contentWidth
        spacing: 8

        RowLayout {
            spacing: 8

            Text {
                text: update.forced ? "warning" : "system_update"
                font.family: Theme.iconFontFamily
                font.pixelSize: 24
                color: update.forced ? Theme.error : Theme.primary
            }
            Label {
                objectName: "updateTitle"
                Layout.fillWidth: true
                text: update.forced ? L10n.texts.updateCheckForceUpdate(update.latestVersion)
                                    : L10n.texts.updateCheckNewVersionFound(update.latestVersion)
                wrapMode: Text.Wrap
                font: Theme.titleLarge
                color: update.forced ? Theme.error : Theme.onSurface
            }
        }

        Label {
            objectName: "updateCurrentVersion"
            Layout.fillWidth: true
            text: L10n.texts.updateCheckCurrentVersion(update.currentVersion)
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
        Label {
            visible: update.releaseNotes.length > 0
            text: L10n.texts.updateCheckReleaseNotes
            font: Theme.titleSmall
            color: Theme.onSurface
        }
        ScrollView {
            visible: update.releaseNotes.length > 0
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(notes.implicitHeight, 120)
            clip: true

            Label {
                id: notes

                objectName: "updateReleaseNotes"
                width: update.contentWidth
                text: update.releaseNotes
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                font: Theme.bodySmall
                color: Theme.onSurfaceVariant
            }
        }
    }
}
