pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Commerce

// "/order/detail": one order's status, figures and plan for the trade number the navigation
// carried; a pending order can be closed after a confirmation.
Item {
    id: page

    property string titleKey
    property var extra
    // Each opening loads afresh.
    property OrderDetailState state: null

    objectName: "page:orderDetail"

    Component.onCompleted: if (!page.state) page.state = OrderPages.openDetail(page, String(page.extra ?? ""))

    readonly property color toneColor: {
        const tone = page.state?.tone ?? ""
        return tone === "orange" ? "#fb8c00" : tone === "green" ? "#43a047"
             : tone === "red" ? "#e53935"
             : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.5)
    }

    Connections {
        target: page.state
        function onCloseFinished(ok, error) {
            if (ok)
                GlobalToast.showSuccess(L10n.texts.xboardOrderStatusCancelled)
            else
                GlobalToast.showError(L10n.texts.xboardSubmitting + L10n.texts.loadFailed + ": " + error)
        }
    }

    component InfoLine: ColumnLayout {
        id: line
        property string label
        property string value
        property color valueColor: Theme.onSurface
        property bool strong: false
        property bool divider: true
        Layout.fillWidth: true
        spacing: 0
        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: 12
            Layout.bottomMargin: 12
            Label {
                text: line.label
                color: Theme.onSurfaceVariant
            }
            Label {
                objectName: "value"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignRight
                elide: Text.ElideLeft
                text: line.value
                font.bold: line.strong
                color: line.valueColor
            }
        }
        Rectangle {
            visible: line.divider
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.outlineVariant
        }
    }

    CommonPageFrame {
        anchors.fill: parent
        title: L10n.texts.xboardOrderDetail
        showBack: true
        onBackRequested: AppShell.router.canPop ? AppShell.router.pop() : AppShell.router.go("/")

        Item {
            anchors.fill: parent

            BusyIndicator {
                objectName: "orderLoading"
                anchors.centerIn: parent
                visible: (page.state?.body ?? OrderDetailState.Progress) === OrderDetailState.Progress
                running: visible
            }

            LoadFailedView {
                objectName: "orderError"
                anchors.centerIn: parent
                width: parent.width - 48
                visible: page.state?.body === OrderDetailState.Failed
                error: page.state?.error ?? ""
                errorColor: "#e53935"
                onRetry: page.state?.loadOrder()
            }

            Label {
                objectName: "orderNotFound"
                anchors.centerIn: parent
                visible: page.state?.body === OrderDetailState.NotFound
                text: L10n.texts.xboardOrderNotFound
                color: Theme.onSurfaceVariant
            }

            Flickable {
                id: scroller
                objectName: "orderShown"
                anchors.fill: parent
                anchors.bottomMargin: closeBar.visible ? closeBar.height : 0
                visible: page.state?.body === OrderDetailState.Shown
                contentHeight: column.implicitHeight + 32
                clip: true

                ColumnLayout {
                    id: column
                    x: 16
                    y: 16
                    width: scroller.width - 32
                    spacing: 16

                    Rectangle {
                        objectName: "statusPanel"
                        Layout.fillWidth: true
                        implicitHeight: statusColumn.implicitHeight + 32
                        radius: 12
                        color: Qt.rgba(page.toneColor.r, page.toneColor.g, page.toneColor.b, 0.12)
                        ColumnLayout {
                            id: statusColumn
                            anchors.centerIn: parent
                            width: parent.width - 32
                            spacing: 8
                            Text {
                                Layout.alignment: Qt.AlignHCenter
                                text: page.state?.statusIcon ?? ""
                                font.family: Theme.iconFontFamily
                                font.pixelSize: 48
                                color: page.toneColor
                            }
                            Label {
                                objectName: "statusLabel"
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                text: L10n.texts.lookup(page.state?.statusKey ?? "")
                                font.bold: true
                                font.pixelSize: 20
                                color: page.toneColor
                            }
                            Label {
                                objectName: "statusAmount"
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                wrapMode: Text.Wrap
                                text: L10n.texts.orderAmount(page.state?.amountText ?? "")
                                color: Theme.onSurface
                            }
                        }
                    }

                    Label {
                        text: L10n.texts.xboardPaymentInfo
                        font.bold: true
                        font.pixelSize: 16
                        color: Theme.onSurface
                    }

                    Rectangle {
                        Layout.fillWidth: true
                        implicitHeight: lines.implicitHeight
                        radius: 12
                        color: Theme.surfaceContainer
                        ColumnLayout {
                            id: lines
                            x: 16
                            width: parent.width - 32
                            spacing: 0
                            InfoLine {
                                objectName: "linePlan"
                                label: L10n.texts.xboardDetailLabelPlan
                                value: (page.state?.planName ?? "") !== "" ? page.state.planName
                                                                           : L10n.texts.xboardUnknownPlan
                            }
                            InfoLine {
                                objectName: "lineOrderNo"
                                label: L10n.texts.xboardDetailLabelOrderNo
                                value: page.state?.tradeNo ?? ""
                            }
                            InfoLine {
                                objectName: "lineCreated"
                                label: L10n.texts.xboardDetailLabelCreateTime
                                value: (page.state?.createdText ?? "") !== "" ? page.state.createdText
                                                                              : L10n.texts.unknownTime
                            }
                            InfoLine {
                                objectName: "linePeriod"
                                label: L10n.texts.xboardDetailLabelPeriod
                                value: (page.state?.periodKey ?? "") !== ""
                                       ? L10n.texts.lookup(page.state.periodKey) : (page.state?.periodText ?? "")
                            }
                            InfoLine {
                                objectName: "lineDiscount"
                                visible: (page.state?.discountText ?? "") !== ""
                                label: L10n.texts.xboardDetailLabelDiscount
                                value: page.state?.discountText ?? ""
                                valueColor: "#e53935"
                            }
                            InfoLine {
                                objectName: "lineBalance"
                                visible: (page.state?.balanceText ?? "") !== ""
                                label: L10n.texts.xboardDetailLabelBalanceDeduction
                                value: page.state?.balanceText ?? ""
                                valueColor: "#e53935"
                            }
                            InfoLine {
                                objectName: "lineFee"
                                visible: (page.state?.feeText ?? "") !== ""
                                label: L10n.texts.xboardDetailLabelFee
                                value: page.state?.feeText ?? ""
                                valueColor: "#fb8c00"
                            }
                            InfoLine {
                                objectName: "lineActualPay"
                                label: L10n.texts.xboardDetailLabelActualPay
                                value: page.state?.amountText ?? ""
                                strong: true
                                divider: false
                            }
                        }
                    }
                }
            }

            Rectangle {
                id: closeBar
                objectName: "closeBar"
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.bottom: parent.bottom
                visible: page.state?.canClose ?? false
                implicitHeight: closeButton.implicitHeight + 32
                color: Theme.surface

                Button {
                    id: closeButton
                    objectName: "closeOrder"
                    anchors.fill: parent
                    anchors.margins: 16
                    text: L10n.texts.xboardCloseOrder
                    scale: pressed ? 0.95 : 1.0
                    Behavior on scale { NumberAnimation { duration: 100 } }
                    contentItem: Label {
                        text: closeButton.text
                        horizontalAlignment: Text.AlignHCenter
                        verticalAlignment: Text.AlignVCenter
                        color: "#e53935"
                    }
                    background: Rectangle {
                        implicitHeight: 40
                        radius: 20
                        color: "transparent"
                        border.width: 1
                        border.color: "#e53935"
                    }
                    onClicked: confirmClose.open()
                }
            }
        }
    }

    Dialog {
        id: confirmClose
        objectName: "confirmClose"
        anchors.centerIn: parent
        width: Math.min(page.width - 32, 400)
        modal: true
        title: L10n.texts.xboardCloseOrder
        Label {
            width: parent.width
            wrapMode: Text.Wrap
            text: L10n.texts.xboardConfirmCloseOrder
        }
        footer: DialogButtonBox {
            Button {
                objectName: "closeBack"
                text: L10n.texts.back
                flat: true
                onClicked: confirmClose.close()
            }
            Button {
                objectName: "closeConfirm"
                text: L10n.texts.xboardConfirmClose
                flat: true
                palette.buttonText: "#e53935"
                onClicked: {
                    confirmClose.close()
                    page.state?.closeOrder()
                }
            }
        }
    }
}
