import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Commerce

// "/invite": the invite code as link and QR code, the statistics and rules, the wallet and the
// latest commission entries; the dialogs for history, transfer and withdrawal.
Rectangle {
    id: page

    property string titleKey
    property var extra
    property InvitePageState state

    objectName: "page:invite"
    color: Theme.surface

    // The first load after the first frame; Qt.callLater is a plain function lint cannot type.
    Component.onCompleted: Qt.callLater(() => page.state?.start()) // qmllint disable type

    component StatItem: ColumnLayout {
        id: stat
        property string value
        property string label
        Layout.fillWidth: true
        Layout.preferredWidth: 1
        spacing: 4
        // Filling labels let the items share the row evenly: a layout of fixed-width children
        // cannot grow past them. Eliding, not wrapping, as the row starts them narrow.
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: stat.value
            font.bold: true
            font.pixelSize: 20
            color: Theme.onSurface
        }
        Label {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            text: stat.label
            font.pixelSize: 12
            color: Theme.onSurfaceVariant
        }
    }

    component CardTitle: Label {
        elide: Text.ElideRight
        font.bold: true
        font.pixelSize: 18
        color: Theme.onSurface
        Layout.fillWidth: true
    }

    // A still card whose content keeps clear of its edges.
    component InfoCard: CommonCard {
        Layout.fillWidth: true
        pressable: false
        padding: 16
    }

    component RecordRow: RowLayout {
        id: row
        property var record
        Layout.fillWidth: true
        spacing: 12
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            Label {
                Layout.fillWidth: true
                text: row.record?.amountText ?? ""
                font.bold: true
                font.pixelSize: 16
                color: Theme.onSurface
            }
            Label {
                Layout.fillWidth: true
                elide: Text.ElideRight
                text: L10n.texts?.orderNumber(row.record?.tradeNo ?? "") ?? ""
                font.pixelSize: 12
                color: Theme.onSurfaceVariant
            }
        }
        Label {
            text: row.record?.dateText ?? ""
            font.pixelSize: 12
            color: Theme.onSurfaceVariant
        }
    }

    Flickable {
        id: scroller
        objectName: "inviteScroll"
        anchors.fill: parent
        contentHeight: column.implicitHeight + 32
        boundsBehavior: Flickable.DragOverBounds
        // Pulling down past the top refreshes.
        onDragEnded: if (contentY < -64) page.state?.refresh()

        ColumnLayout {
            id: column
            x: 16
            y: 16
            width: scroller.width - 32
            spacing: 16

            Rectangle {
                objectName: "errorBanner"
                visible: (page.state?.error ?? "") !== ""
                Layout.fillWidth: true
                Layout.bottomMargin: -16 + (visible ? 16 : 0)
                implicitHeight: visible ? bannerRow.implicitHeight + 16 : 0
                radius: 8
                color: Theme.errorContainer
                RowLayout {
                    id: bannerRow
                    anchors.fill: parent
                    anchors.margins: 8
                    Label {
                        Layout.fillWidth: true
                        text: page.state?.error ?? ""
                        wrapMode: Text.Wrap
                        color: Theme.onErrorContainer
                    }
                    Button {
                        objectName: "closeError"
                        text: "✕"
                        flat: true
                        onClicked: page.state?.clearError()
                    }
                }
            }

            InfoCard {
                objectName: "statsCard"
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    CardTitle { text: L10n.texts?.inviteStats ?? "" }
                    BusyIndicator {
                        visible: (page.state?.isLoading ?? false) && !(page.state?.hasOverview ?? false)
                        Layout.alignment: Qt.AlignHCenter
                    }
                    RowLayout {
                        visible: !((page.state?.isLoading ?? false) && !(page.state?.hasOverview ?? false))
                        Layout.fillWidth: true
                        StatItem { value: page.state?.invitesText ?? "0"; label: L10n.texts?.totalInvites ?? "" }
                        StatItem { value: page.state?.rateText ?? "0.0%"; label: L10n.texts?.commissionRate ?? "" }
                        StatItem { value: page.state?.earningsText ?? "¥0.00"; label: L10n.texts?.totalCommission ?? "" }
                    }
                }
            }

            InfoCard {
                objectName: "linkCard"
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    CardTitle { text: L10n.texts?.myInviteQr ?? "" }
                    Rectangle {
                        visible: (page.state?.inviteLink ?? "") !== ""
                        Layout.alignment: Qt.AlignHCenter
                        implicitWidth: 216
                        implicitHeight: 216
                        radius: 8
                        color: "white"
                        InviteQrCode {
                            objectName: "inviteQr"
                            anchors.centerIn: parent
                            width: 200
                            height: 200
                            text: page.state?.inviteLink ?? ""
                        }
                    }
                    RowLayout {
                        visible: (page.state?.inviteLink ?? "") !== ""
                        Layout.alignment: Qt.AlignHCenter
                        Button {
                            objectName: "saveQr"
                            text: L10n.texts?.saveQr ?? ""
                            onClicked: GlobalToast.showFloatingToast(L10n.texts?.saveQrCodeFeature ?? "")
                        }
                        Button {
                            objectName: "copyLink"
                            text: L10n.texts?.copyInviteLink ?? ""
                            onClicked: {
                                page.state?.copyLink()
                                GlobalToast.showSuccess(L10n.texts?.copiedToClipboard ?? "")
                            }
                        }
                    }
                    ColumnLayout {
                        readonly property bool busy: (page.state?.isLoading ?? false) || (page.state?.isGenerating ?? false)
                        visible: (page.state?.inviteLink ?? "") === ""
                        Layout.alignment: Qt.AlignHCenter
                        BusyIndicator {
                            visible: parent.busy
                            Layout.alignment: Qt.AlignHCenter
                        }
                        Label {
                            objectName: "linkStatus"
                            Layout.alignment: Qt.AlignHCenter
                            text: parent.busy ? (L10n.texts?.generatingInviteCode ?? "") : (L10n.texts?.inviteCodeGenFailed ?? "")
                            font.pixelSize: parent.busy ? 16 : 18
                            font.bold: !parent.busy
                            color: Theme.onSurfaceVariant
                        }
                        Label {
                            visible: !parent.busy
                            Layout.alignment: Qt.AlignHCenter
                            text: L10n.texts?.checkNetwork ?? ""
                            font.pixelSize: 14
                            color: Theme.onSurfaceVariant
                        }
                    }
                }
            }

            InfoCard {
                objectName: "rulesCard"
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    CardTitle { text: L10n.texts?.inviteRules ?? "" }
                    Label {
                        Layout.fillWidth: true
                        wrapMode: Text.Wrap
                        font.pixelSize: 14
                        lineHeight: 1.5
                        color: Theme.onSurface
                        text: ["• " + (L10n.texts?.inviteRegisterReward ?? ""),
                               "• " + (L10n.texts?.friendInviteReward ?? ""),
                               "• " + (L10n.texts?.currentCommissionRate((page.state?.rateText ?? "0.0%").slice(0, -1)) ?? ""),
                               "• " + (L10n.texts?.commissionSettled ?? ""),
                               "• " + (L10n.texts?.withdrawalAvailable ?? "")].join("\n")
                    }
                }
            }

            InfoCard {
                objectName: "walletCard"
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        CardTitle { text: L10n.texts?.walletDetails ?? "" }
                        Button {
                            objectName: "openTransfer"
                            text: L10n.texts?.transfer ?? ""
                            onClicked: transferDialog.openWith(page.state?.availableYuan ?? "0.00")
                        }
                    }
                    BusyIndicator {
                        visible: (page.state?.isLoading ?? false) && !(page.state?.hasOverview ?? false)
                        Layout.alignment: Qt.AlignHCenter
                    }
                    RowLayout {
                        visible: !((page.state?.isLoading ?? false) && !(page.state?.hasOverview ?? false))
                        Layout.fillWidth: true
                        StatItem { value: page.state?.availableText ?? "¥0.00"; label: L10n.texts?.availableCommission ?? "" }
                        StatItem { value: page.state?.pendingText ?? "¥0.00"; label: L10n.texts?.pendingCommission ?? "" }
                        StatItem { value: page.state?.balanceText ?? "¥0.00"; label: L10n.texts?.walletBalance ?? "" }
                    }
                }
            }

            InfoCard {
                objectName: "historyCard"
                Layout.fillWidth: true
                ColumnLayout {
                    width: parent.width
                    RowLayout {
                        Layout.fillWidth: true
                        spacing: 12
                        CardTitle { text: L10n.texts?.commissionHistory ?? "" }
                        Button {
                            objectName: "openWithdraw"
                            visible: page.state?.canWithdraw ?? false
                            text: L10n.texts?.withdraw ?? ""
                            onClicked: withdrawDialog.openWith(page.state?.availableYuan ?? "0.00")
                        }
                    }
                    Label {
                        visible: (page.state?.records ?? []).length === 0
                        Layout.alignment: Qt.AlignHCenter
                        text: L10n.texts?.noCommissionRecord ?? ""
                        color: Theme.onSurfaceVariant
                    }
                    Repeater {
                        model: (page.state?.records ?? []).slice(0, 5)
                        delegate: RecordRow {
                            required property var modelData
                            record: modelData
                        }
                    }
                    RowLayout {
                        visible: (page.state?.records ?? []).length >= 5
                        Button {
                            objectName: "viewHistory"
                            text: L10n.texts?.viewHistory ?? ""
                            onClicked: historyDialog.open()
                        }
                        Button {
                            objectName: "cardLoadMore"
                            text: (page.state?.isLoadingCommission ?? false) ? (L10n.texts?.loading ?? "") : (L10n.texts?.loadMore ?? "")
                            onClicked: page.state?.loadNextPage()
                        }
                    }
                }
            }
        }
    }

    Dialog {
        id: historyDialog
        objectName: "historyDialog"
        anchors.centerIn: parent
        width: Math.min(page.width - 32, 560)
        modal: true
        title: L10n.texts?.commissionHistory ?? ""
        standardButtons: Dialog.Close
        ColumnLayout {
            anchors.fill: parent
            implicitHeight: page.height * 0.6
            RowLayout {
                Label {
                    Layout.fillWidth: true
                    text: L10n.texts?.totalRecords(String((page.state?.records ?? []).length)) ?? ""
                    color: Theme.onSurfaceVariant
                }
                Label {
                    text: L10n.texts?.pageNumber(String(page.state?.currentPage ?? 1)) ?? ""
                    color: Theme.onSurfaceVariant
                }
                Button {
                    objectName: "refreshHistory"
                    text: "⟳"
                    flat: true
                    Accessible.name: L10n.texts?.refresh ?? ""
                    onClicked: page.state?.loadFirstPage()
                }
            }
            ListView {
                id: historyList
                objectName: "historyList"
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                model: page.state?.records ?? []
                delegate: RecordRow {
                    required property var modelData
                    width: ListView.view?.width ?? 0
                    record: modelData
                }
                onContentYChanged: page.state?.listScrolled(contentY - originY, Math.max(0, contentHeight - height))
            }
            Button {
                objectName: "historyLoadMore"
                visible: page.state?.hasMore ?? false
                Layout.alignment: Qt.AlignHCenter
                text: (page.state?.isLoadingCommission ?? false) ? (L10n.texts?.loading ?? "") : (L10n.texts?.loadMore ?? "")
                enabled: !(page.state?.isLoadingCommission ?? false)
                onClicked: page.state?.loadNextPage()
            }
        }
    }

    Dialog {
        id: transferDialog
        objectName: "transferDialog"
        property string maximum: "0.00"
        property bool transferring: false
        property bool succeeded: false
        function openWith(max) {
            maximum = max
            transferring = false
            succeeded = false
            amountField.text = ""
            open()
        }
        anchors.centerIn: parent
        modal: true
        title: L10n.texts?.transferToWallet ?? ""
        ColumnLayout {
            Label {
                objectName: "transferStatus"
                text: transferDialog.succeeded ? (L10n.texts?.transferSuccess ?? "")
                    : transferDialog.transferring ? (L10n.texts?.transferring ?? "")
                    : (L10n.texts?.maxTransferable(transferDialog.maximum) ?? "")
            }
            TextField {
                id: amountField
                objectName: "amountField"
                visible: !transferDialog.transferring && !transferDialog.succeeded
                placeholderText: L10n.texts?.enterTransferAmount ?? ""
            }
            Label {
                visible: amountField.visible
                text: L10n.texts?.transferNote ?? ""
                font.pixelSize: 12
            }
            RowLayout {
                visible: amountField.visible
                Button {
                    text: L10n.texts?.cancel ?? ""
                    onClicked: transferDialog.close()
                }
                Button {
                    objectName: "confirmTransfer"
                    text: L10n.texts?.confirmTransfer ?? ""
                    onClicked: {
                        const problem = page.state?.transferProblem(amountField.text, transferDialog.maximum) ?? "invalidTransferAmount"
                        if (problem === "transferAmountExceeded")
                            GlobalToast.showError(L10n.texts?.transferAmountExceeded(transferDialog.maximum) ?? "")
                        else if (problem !== "")
                            GlobalToast.showError(L10n.texts?.[problem] ?? "")
                        else {
                            transferDialog.transferring = true
                            page.state?.transfer(amountField.text)
                        }
                    }
                }
            }
        }
        Timer {
            id: transferClose
            interval: 1500
            property string amount
            onTriggered: if (transferDialog.visible) {
                transferDialog.close()
                GlobalToast.showSuccess(L10n.texts?.transferSuccessMsg(amount) ?? "")
            }
        }
        Connections {
            // Lint does not follow the state's C++ base to QObject.
            target: page.state // qmllint disable type
            function onTransferFinished(ok, amountYuan) {
                if (!transferDialog.visible)
                    return
                transferDialog.transferring = false
                transferDialog.succeeded = ok
                if (ok) {
                    transferClose.amount = amountYuan
                    transferClose.start()
                } else {
                    GlobalToast.showError(L10n.texts?.transferFailed(page.state?.error ?? "") ?? "")
                }
            }
        }
    }

    Dialog {
        id: withdrawDialog
        objectName: "withdrawDialog"
        property string available: "0.00"
        property bool submitting: false
        property bool succeeded: false
        function openWith(amount) {
            available = amount
            submitting = false
            succeeded = false
            methodBox.currentIndex = -1
            accountField.text = ""
            open()
        }
        anchors.centerIn: parent
        modal: true
        title: L10n.texts?.withdrawCommission ?? ""
        ColumnLayout {
            Label {
                text: withdrawDialog.succeeded ? (L10n.texts?.xboardWithdrawalSubmitted ?? "")
                    : withdrawDialog.submitting ? (L10n.texts?.xboardSubmitting ?? "")
                    : (L10n.texts?.xboardAvailableWithdrawAmount ?? "") + "¥" + withdrawDialog.available
            }
            ComboBox {
                id: methodBox
                objectName: "methodBox"
                visible: !withdrawDialog.submitting && !withdrawDialog.succeeded
                // Sent to the panel as they stand; not localised.
                model: ["支付宝", "微信", "银行卡", "PayPal", "USDT"]
                currentIndex: -1
                displayText: currentIndex < 0 ? (L10n.texts?.xboardPleaseSelectWithdrawMethod ?? "") : currentText
            }
            TextField {
                id: accountField
                objectName: "accountField"
                visible: methodBox.visible
                placeholderText: L10n.texts?.xboardPleaseEnterAccount ?? ""
            }
            Label {
                visible: methodBox.visible
                text: L10n.texts?.xboardWithdrawTip ?? ""
                font.pixelSize: 12
                wrapMode: Text.Wrap
                Layout.maximumWidth: 360
            }
            RowLayout {
                visible: methodBox.visible
                Button {
                    text: L10n.texts?.cancel ?? ""
                    onClicked: withdrawDialog.close()
                }
                Button {
                    objectName: "submitWithdraw"
                    text: L10n.texts?.xboardSubmitRequest ?? ""
                    onClicked: {
                        if (methodBox.currentIndex < 0)
                            GlobalToast.showError(L10n.texts?.xboardPleaseSelectWithdrawMethod ?? "")
                        else if (accountField.text.trim() === "")
                            GlobalToast.showError(L10n.texts?.xboardPleaseEnterAccount ?? "")
                        else {
                            withdrawDialog.submitting = true
                            page.state?.withdraw(accountField.text, methodBox.currentText)
                        }
                    }
                }
            }
        }
        Timer {
            id: withdrawClose
            interval: 1500
            onTriggered: if (withdrawDialog.visible) {
                withdrawDialog.close()
                GlobalToast.showSuccess(L10n.texts?.xboardWithdrawSuccessTip ?? "")
            }
        }
        Connections {
            // Lint does not follow the state's C++ base to QObject.
            target: page.state // qmllint disable type
            function onWithdrawFinished(ok) {
                if (!withdrawDialog.visible)
                    return
                withdrawDialog.submitting = false
                withdrawDialog.succeeded = ok
                if (ok)
                    withdrawClose.start()
                else
                    GlobalToast.showError(L10n.texts?.xboardSubmitFailed ?? "")
            }
        }
    }
}
