pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Net

// "/loading": the stage of the panel initialisation run, or its error with the code and Retry.
Rectangle {
    id: page

    property string titleKey
    property var extra
    property InitializationPageState state: PanelScreens.initialization

    objectName: "page:init"
    color: Theme.surface

    ColumnLayout {
        objectName: "progress"
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 0
        visible: !(page.state?.failed ?? false)

        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: parent.visible
        }
        Label {
            objectName: "stageText"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 16
            text: L10n.texts?.[page.state?.messageKey ?? ""] ?? ""
            color: Theme.onSurface
            font: Theme.bodyLarge
        }
        Label {
            objectName: "degradedBanner"
            Layout.fillWidth: true
            Layout.topMargin: 8
            visible: page.state?.degraded ?? false
            text: L10n.texts.xboardInitDegradedBanner
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.onSurfaceVariant
            font: Theme.bodySmall
        }
    }

    ColumnLayout {
        objectName: "failure"
        anchors.centerIn: parent
        width: parent.width - 64
        spacing: 0
        visible: (page.state?.failed ?? false)

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: "cloud_off"
            font.family: Theme.iconFontFamily
            font.pixelSize: 64
            color: Theme.outline
        }
        Label {
            objectName: "errorTitle"
            Layout.fillWidth: true
            Layout.topMargin: 16
            text: L10n.texts?.[page.state?.messageKey ?? ""] ?? ""
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: Theme.onSurface
            font: Theme.titleMedium
        }
        Label {
            objectName: "errorCodeText"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            visible: (page.state?.errorCode ?? "") !== ""
            text: L10n.texts?.xboardInitErrorCode(page.state?.errorCode ?? "") ?? ""
            color: Theme.onSurfaceVariant
            font: Theme.bodySmall
        }
        Button {
            id: retryButton
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 24
            enabled: !(page.state?.busy ?? false)
            text: L10n.texts.xboardInitRetry
            onClicked: page.state.retry()

            contentItem: RowLayout {
                spacing: 8

                Item { Layout.fillWidth: true }
                Text {
                    text: "refresh"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 18
                    color: Theme.onPrimary
                }
                Text {
                    text: retryButton.text
                    color: Theme.onPrimary
                    font: Theme.labelLarge
                }
                Item { Layout.fillWidth: true }
            }
            background: Rectangle {
                implicitWidth: 120
                implicitHeight: 40
                radius: 20
                color: Theme.primary
                opacity: retryButton.enabled ? 1 : 0.6
            }
        }
    }
}
