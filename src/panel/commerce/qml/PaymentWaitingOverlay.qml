import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Commerce

// The modal payment-waiting overlay over the whole window: the purchase's step, the wait for
// the payment, "Handle later" and "Confirm". It takes all input while shown.
Rectangle {
    id: overlay

    property PaymentOverlayView view: CommerceScreens.overlay
    readonly property color toneColor: ({
            grey: "#757575",
            orange: "#fb8c00",
            blue: "#1e88e5",
            green: "#43a047",
            purple: "#8e24aa"
        })[overlay.view?.tone ?? "grey"] ?? "#757575"
    readonly property bool success: (overlay.view?.step ?? "") === "paymentSuccess"

    function textOf(key: string, fixed: string): string {
        return key.length > 0 ? (L10n.texts?.[key] ?? fixed) : fixed;
    }

    objectName: "paymentWaitingOverlay"
    anchors.fill: parent
    visible: overlay.view?.shown ?? false
    color: Qt.rgba(0, 0, 0, 0.5)

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        acceptedButtons: Qt.AllButtons
        onWheel: wheel => wheel.accepted = true
    }

    Rectangle {
        id: card

        anchors.centerIn: parent
        width: Math.min(overlay.width - 48, 360)
        height: column.implicitHeight + 48
        radius: 16
        color: Theme.surface

        NumberAnimation on opacity {
            running: overlay.visible
            from: 0
            to: 1
            duration: 800
            easing.type: Easing.InOutCubic
        }

        ColumnLayout {
            id: column

            anchors.fill: parent
            anchors.margins: 24
            spacing: 16

            Rectangle {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 80
                implicitHeight: 80
                radius: 40
                color: "transparent"
                border.width: 2
                border.color: overlay.toneColor

                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    color: overlay.toneColor
                    opacity: 0.1
                }

                SequentialAnimation on scale {
                    running: overlay.visible && !overlay.success
                    loops: Animation.Infinite
                    NumberAnimation { from: 0.8; to: 1.2; duration: 1200; easing.type: Easing.InOutCubic }
                    NumberAnimation { from: 1.2; to: 0.8; duration: 1200; easing.type: Easing.InOutCubic }
                }

                Text {
                    anchors.centerIn: parent
                    text: overlay.view?.icon ?? ""
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 40
                    color: overlay.toneColor
                }
            }
            Label {
                objectName: "overlayTitle"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: overlay.textOf(overlay.view?.titleKey ?? "", overlay.view?.fixedTitle ?? "")
                color: Theme.onSurface
                font.bold: true
                font.pixelSize: 20
            }
            Label {
                objectName: "overlayMessage"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: overlay.textOf(overlay.view?.messageKey ?? "",
                                     overlay.view?.fixedMessage ?? "")
                color: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.7)
                font.pixelSize: 14
                lineHeight: 1.5
            }
            Text {
                Layout.alignment: Qt.AlignHCenter
                visible: overlay.success
                text: "check_circle"
                font.family: Theme.iconFontFamily
                font.pixelSize: 48
                color: "#43a047"
            }
            BusyIndicator {
                Layout.alignment: Qt.AlignHCenter
                implicitWidth: 32
                implicitHeight: 32
                visible: !overlay.success
                running: !overlay.success && overlay.visible
            }
            Button {
                objectName: "handleLater"
                Layout.alignment: Qt.AlignHCenter
                visible: (overlay.view?.step ?? "") === "waitingPayment"
                flat: true
                text: L10n.texts?.xboardHandleLater ?? "Handle later"
                onClicked: overlay.view.handleLater()
            }
            Button {
                id: confirmButton

                objectName: "confirm"
                Layout.fillWidth: true
                visible: overlay.success
                text: L10n.texts?.xboardConfirm ?? "Confirm"
                onClicked: overlay.view.confirm()

                contentItem: Text {
                    text: confirmButton.text
                    color: "white"
                    horizontalAlignment: Text.AlignHCenter
                    font: Theme.labelLarge
                }
                background: Rectangle {
                    implicitHeight: 40
                    radius: 20
                    color: "#43a047"
                }
            }
        }
    }
}
