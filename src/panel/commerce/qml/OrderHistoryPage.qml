pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Commerce

// "/order/history": every order of the user, one card each; a card with a trade number opens
// its detail page.
Item {
    id: page

    property string titleKey
    property var extra
    // Each opening loads afresh.
    property OrderHistoryState state: null

    objectName: "page:orderHistory"

    Component.onCompleted: if (!page.state) page.state = OrderPages.openHistory(page)

    function toneColor(tone) {
        return tone === "orange" ? "#fb8c00" : tone === "green" ? "#43a047"
             : tone === "red" ? "#e53935"
             : Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.5)
    }

    Connections {
        target: page.state
        function onOpenDetail(tradeNo) { AppShell.router.push("/order/detail", tradeNo) }
    }

    CommonPageFrame {
        anchors.fill: parent
        title: L10n.texts.orderHistory
        showBack: true
        onBackRequested: AppShell.router.canPop ? AppShell.router.pop() : AppShell.router.go("/")
        actions: [
            IconAction {
                objectName: "ordersRefresh"
                glyph: "refresh"
                onClicked: {
                    GlobalToast.showFloatingToast(L10n.texts.xboardRefreshingOrderList)
                    page.state?.loadOrders()
                }
            }
        ]

        Item {
            anchors.fill: parent

            BusyIndicator {
                objectName: "ordersLoading"
                anchors.centerIn: parent
                visible: (page.state?.body ?? OrderHistoryState.Progress) === OrderHistoryState.Progress
                running: visible
            }

            LoadFailedView {
                objectName: "ordersError"
                anchors.centerIn: parent
                width: parent.width - 48
                visible: page.state?.body === OrderHistoryState.Failed
                error: page.state?.error ?? ""
                errorColor: "#e53935"
                onRetry: page.state?.loadOrders()
            }

            ListView {
                id: list
                objectName: "ordersList"
                anchors.fill: parent
                anchors.margins: 16
                visible: page.state?.body === OrderHistoryState.List
                model: page.state?.orders ?? null
                spacing: 12
                clip: true
                delegate: Rectangle {
                    id: card
                    required property int index
                    required property string tradeNo
                    required property string planName
                    required property string periodKey
                    required property string periodText
                    required property string statusKey
                    required property string tone
                    required property string amountText
                    required property string createdText
                    readonly property color toneColor: page.toneColor(tone)
                    objectName: "orderCard"
                    width: list.width
                    implicitHeight: cardColumn.implicitHeight + 32
                    radius: 12
                    color: Theme.surfaceContainer

                    TapHandler { onTapped: page.state?.tap(card.index) }

                    ColumnLayout {
                        id: cardColumn
                        x: 16
                        y: 16
                        width: parent.width - 32
                        spacing: 8
                        RowLayout {
                            Layout.fillWidth: true
                            spacing: 8
                            ColumnLayout {
                                Layout.fillWidth: true
                                spacing: 2
                                Label {
                                    objectName: "orderPlan"
                                    Layout.fillWidth: true
                                    text: card.planName !== "" ? card.planName : L10n.texts.xboardUnknownPlan
                                    font.bold: true
                                    font.pixelSize: 16
                                    maximumLineCount: 2
                                    wrapMode: Text.Wrap
                                    elide: Text.ElideRight
                                    color: Theme.onSurface
                                }
                                Label {
                                    objectName: "orderPeriod"
                                    text: card.periodKey !== "" ? L10n.texts.lookup(card.periodKey) : card.periodText
                                    font.pixelSize: 12
                                    color: Theme.onSurfaceVariant
                                }
                            }
                            Rectangle {
                                Layout.alignment: Qt.AlignTop
                                implicitWidth: chip.implicitWidth + 16
                                implicitHeight: chip.implicitHeight + 8
                                radius: 8
                                color: Qt.rgba(card.toneColor.r, card.toneColor.g, card.toneColor.b, 0.12)
                                Label {
                                    id: chip
                                    objectName: "orderStatus"
                                    anchors.centerIn: parent
                                    text: L10n.texts.lookup(card.statusKey)
                                    font.bold: true
                                    font.pixelSize: 12
                                    color: card.toneColor
                                }
                            }
                        }
                        RowLayout {
                            Layout.fillWidth: true
                            Label {
                                objectName: "orderNumber"
                                Layout.fillWidth: true
                                text: L10n.texts.xboardDetailLabelOrderNo + ": "
                                      + (card.tradeNo !== "" ? card.tradeNo : L10n.texts.unknown)
                                elide: Text.ElideRight
                                font.pixelSize: 13
                                color: Theme.onSurfaceVariant
                            }
                            Label {
                                objectName: "orderAmount"
                                text: card.amountText
                                font.bold: true
                                font.pixelSize: 16
                                color: Theme.primary
                            }
                        }
                        Label {
                            objectName: "orderCreated"
                            text: L10n.texts.xboardDetailLabelCreateTime + ": "
                                  + (card.createdText !== "" ? card.createdText : L10n.texts.unknownTime)
                            font.pixelSize: 12
                            color: Theme.onSurfaceVariant
                        }
                    }
                }
            }

            ColumnLayout {
                objectName: "ordersEmpty"
                anchors.centerIn: parent
                visible: page.state?.body === OrderHistoryState.Empty
                spacing: 12
                Text {
                    Layout.alignment: Qt.AlignHCenter
                    text: "receipt_long"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 64
                    color: Theme.onSurfaceVariant
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: L10n.texts.xboardNoOrderRecords
                    color: Theme.onSurfaceVariant
                }
            }
        }
    }
}
