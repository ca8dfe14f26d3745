pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.L10n

// Between the first frame and the app: the running stage, or the failure code with a retry.
// A plain light look and Chinese (China) texts of its own, whatever the stored settings say.
Rectangle {
    id: screen

    property string phase: "idle"
    property string stage: "binding"
    property string errorCode: ""
    property string errorDetail: ""
    readonly property bool failed: phase === "failed"
    readonly property AppTexts texts: L10n.startupTexts

    signal retryRequested

    color: "#fffbfe"

    ColumnLayout {
        objectName: "progress"
        anchors.centerIn: parent
        spacing: 16
        visible: !screen.failed

        BusyIndicator {
            Layout.alignment: Qt.AlignHCenter
            running: parent.visible
        }
        Text {
            objectName: "loadingText"
            Layout.alignment: Qt.AlignHCenter
            text: screen.texts.bootstrapLoading
            color: "#1c1b1f"
            font.pixelSize: 16
        }
        Text {
            objectName: "stageText"
            Layout.alignment: Qt.AlignHCenter
            text: screen.texts.bootstrapStageText(screen.stage)
            color: "#49454f"
            font.pixelSize: 14
        }
    }

    ColumnLayout {
        objectName: "failure"
        anchors.centerIn: parent
        spacing: 16
        visible: screen.failed

        Text {
            objectName: "failedTitle"
            Layout.alignment: Qt.AlignHCenter
            text: screen.texts.bootstrapFailed
            color: "#1c1b1f"
            font.pixelSize: 22
        }
        Text {
            objectName: "errorCodeText"
            Layout.alignment: Qt.AlignHCenter
            text: screen.texts.bootstrapErrorCode(screen.errorCode)
            color: "#49454f"
            font.pixelSize: 14
        }
        Text {
            objectName: "errorDetailText"
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: screen.width - 48
            visible: screen.errorDetail !== ""
            text: screen.errorDetail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: "#49454f"
            font.pixelSize: 12
        }
        Button {
            id: retry
            objectName: "retryButton"
            Layout.alignment: Qt.AlignHCenter
            text: screen.texts.bootstrapRetry
            onClicked: screen.retryRequested()

            contentItem: Text {
                text: retry.text
                color: "#ffffff"
                font.pixelSize: 14
                font.weight: Font.Medium
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitWidth: 96
                implicitHeight: 40
                radius: 20
                color: retry.down ? "#4f378b" : "#6750a4"
            }
        }
    }
}
