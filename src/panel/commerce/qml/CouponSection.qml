import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Commerce

// The purchase page's coupon: the code field with its verify button, the accepted discount's
// chip and the error box. Every edit of the code drops the coupon's result.
ColumnLayout {
    id: section

    property PlanPurchasePageState state
    readonly property string status: section.state?.couponStatus ?? "none"
    readonly property color tint: section.status === "valid" ? "#43a047"
        : section.status === "invalid" ? "#e53935" : "#9e9e9e"

    objectName: "couponSection"
    spacing: 10

    RowLayout {
        spacing: 6
        Text {
            text: "local_offer"
            font.family: Theme.iconFontFamily
            font.pixelSize: 20
            color: Theme.onSurfaceVariant
        }
        Label {
            text: L10n.texts?.xboardCouponOptional ?? ""
            font.bold: true
            font.pixelSize: 16
            color: Theme.onSurface
        }
        Rectangle {
            objectName: "couponChip"
            visible: (section.state?.couponChipText ?? "") !== ""
            implicitWidth: chipRow.implicitWidth + 12
            implicitHeight: 24
            radius: 12
            color: Qt.rgba(0.263, 0.627, 0.278, 0.16)
            Row {
                id: chipRow
                anchors.centerIn: parent
                spacing: 2
                Text {
                    text: "check"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 14
                    color: "#43a047"
                }
                Label {
                    objectName: "couponChipText"
                    text: section.state?.couponChipText ?? ""
                    font.pixelSize: 12
                    color: "#43a047"
                }
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 10
        TextField {
            id: code
            objectName: "couponCode"
            Layout.fillWidth: true
            implicitHeight: 48
            leftPadding: 40
            rightPadding: 36
            placeholderText: L10n.texts?.xboardEnterCouponCode ?? ""
            placeholderTextColor: Theme.onSurfaceVariant
            color: Theme.onSurface
            onTextEdited: section.state?.clearCoupon()
            background: Rectangle {
                radius: 10
                color: "transparent"
                border.width: 1.5
                border.color: section.tint
            }
            Text {
                x: 12
                anchors.verticalCenter: parent.verticalCenter
                text: "confirmation_number"
                font.family: Theme.iconFontFamily
                font.pixelSize: 20
                color: section.tint
            }
            Text {
                objectName: "couponMark"
                anchors.right: parent.right
                anchors.rightMargin: 10
                anchors.verticalCenter: parent.verticalCenter
                visible: section.status !== "none"
                text: section.status === "valid" ? "check_circle" : "cancel"
                font.family: Theme.iconFontFamily
                font.pixelSize: 20
                color: section.tint
            }
        }
        Button {
            id: verify
            objectName: "verifyCoupon"
            implicitHeight: 48
            leftPadding: 16
            rightPadding: 16
            enabled: !(section.state?.isVerifyingCoupon ?? false)
            text: L10n.texts?.xboardVerify ?? ""
            onClicked: {
                code.focus = false;
                section.state.applyCoupon(code.text);
            }
            // As wide as its text in every language, also while it spins; the text's id makes
            // the content built at once, which this button does not mind.
            contentItem: Item { // qmllint disable deferred-property-id
                implicitWidth: Math.max(56, verifyText.implicitWidth)
                Label {
                    id: verifyText
                    anchors.centerIn: parent
                    visible: verify.enabled
                    text: verify.text
                    font.bold: true
                    color: "white"
                }
                BusyIndicator {
                    anchors.centerIn: parent
                    visible: !verify.enabled
                    running: visible
                    width: 20
                    height: 20
                }
            }
            background: Rectangle {
                radius: 10
                color: verify.enabled ? "#1e88e5" : "#90caf9"
            }
        }
    }

    Rectangle {
        objectName: "couponError"
        Layout.fillWidth: true
        visible: (section.state?.couponError ?? "") !== ""
        implicitHeight: errorRow.implicitHeight + 20
        radius: 8
        color: Theme.errorContainer
        RowLayout {
            id: errorRow
            anchors.fill: parent
            anchors.margins: 10
            spacing: 8
            Text {
                text: "error_outline"
                font.family: Theme.iconFontFamily
                font.pixelSize: 18
                color: Theme.onErrorContainer
            }
            Label {
                objectName: "couponErrorText"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                text: section.state?.couponError ?? ""
                color: Theme.onErrorContainer
            }
        }
    }
}
