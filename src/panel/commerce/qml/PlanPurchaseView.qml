import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Commerce

// The purchase page's content for one plan: the plan header, the periods, the coupon, the
// price summary and the purchase button, in a centred column at most 700 wide.
Flickable {
    id: view

    property PlanPurchasePageState state
    readonly property var geometry: CommerceScreens.periodGeometry(view.width,
                                                                   view.state?.periods.length ?? 0)
    readonly property var summary: view.state?.summary ?? ({})
    readonly property color blue: "#1e88e5"

    objectName: "planPurchaseView"
    contentWidth: width
    contentHeight: column.implicitHeight + 40
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    // Each state the view is given starts after the frame that first shows it: the first
    // period and the balance. Qt.callLater is a plain function lint cannot type.
    function begin() {
        const shown = view.state;
        if (!shown)
            return;
        shown.setMethodDialog(methodDialog, view);
        Qt.callLater(() => shown.start()); // qmllint disable type
    }

    Component.onCompleted: view.begin()
    onStateChanged: view.begin()

    Component {
        id: methodDialog
        PaymentMethodDialog {}
    }

    ColumnLayout {
        id: column

        x: (view.width - width) / 2
        y: 20
        width: Math.min(view.width - 32, 700)
        spacing: 20

        // The plan header.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: header.implicitHeight + 40
            radius: 16
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "#1e88e5" }
                GradientStop { position: 1; color: "#1565c0" }
            }
            ColumnLayout {
                id: header
                anchors.fill: parent
                anchors.margins: 20
                spacing: 12
                RowLayout {
                    spacing: 8
                    Text {
                        text: "workspace_premium"
                        font.family: Theme.iconFontFamily
                        font.pixelSize: 28
                        color: "white"
                    }
                    Label {
                        objectName: "planName"
                        Layout.fillWidth: true
                        text: view.state?.planName ?? ""
                        font.bold: true
                        font.pixelSize: 22
                        color: "white"
                        elide: Text.ElideRight
                    }
                }
                Row {
                    spacing: 8
                    HeaderChip { objectName: "trafficChip"; icon: "download"; text: view.state?.trafficText ?? "" }
                    HeaderChip { objectName: "speedChip"; icon: "speed"; text: view.state?.speedText ?? "" }
                }
            }
        }

        // The periods.
        ColumnLayout {
            objectName: "periodSelector"
            Layout.fillWidth: true
            visible: (view.state?.periods.length ?? 0) > 0
            spacing: 12
            Label {
                text: L10n.texts?.xboardSelectPaymentPeriod ?? ""
                font.bold: true
                font.pixelSize: 16
                color: Theme.onSurface
            }
            PeriodGrid {
                Layout.fillWidth: true
                periods: view.state?.periods ?? []
                geometry: view.geometry
                onChosen: period => view.state.selectPeriod(period)
            }
        }

        CouponSection {
            Layout.fillWidth: true
            state: view.state
        }

        // The price summary.
        Rectangle {
            objectName: "priceSummary"
            Layout.fillWidth: true
            visible: (view.state?.selectedPeriod ?? "") !== ""
            implicitHeight: summaryColumn.implicitHeight + 32
            radius: 12
            color: Theme.surfaceContainer
            ColumnLayout {
                id: summaryColumn
                anchors.fill: parent
                anchors.margins: 16
                spacing: 8
                PriceRow {
                    objectName: "originalPrice"
                    visible: view.summary.showDiscount ?? false
                    label: L10n.texts?.xboardOriginalPrice ?? ""
                    value: view.summary.originalText ?? ""
                    valueColor: "#9e9e9e"
                    struck: true
                }
                PriceRow {
                    objectName: "discount"
                    visible: view.summary.showDiscount ?? false
                    label: L10n.texts?.xboardDiscount ?? ""
                    value: view.summary.discountText ?? ""
                    valueColor: "#43a047"
                }
                PriceRow {
                    objectName: "afterDiscount"
                    visible: view.summary.showDiscount ?? false
                    label: L10n.texts?.xboardAfterDiscount ?? ""
                    value: view.summary.afterDiscountText ?? ""
                }
                Rectangle {
                    visible: view.summary.showDiscount ?? false
                    Layout.fillWidth: true
                    implicitHeight: 1
                    color: Theme.outlineVariant
                }
                RowLayout {
                    Layout.fillWidth: true
                    Label {
                        Layout.fillWidth: true
                        text: L10n.texts?.xboardDetailLabelActualPay ?? ""
                        font.bold: true
                        color: Theme.onSurface
                    }
                    ColumnLayout {
                        spacing: 2
                        Label {
                            objectName: "actualPay"
                            Layout.alignment: Qt.AlignRight
                            text: view.summary.actualPayText ?? ""
                            font.bold: true
                            font.pixelSize: 24
                            color: view.blue
                        }
                        Label {
                            objectName: "balanceNote"
                            Layout.alignment: Qt.AlignRight
                            visible: text !== ""
                            text: view.summary.balanceNote ?? ""
                            font.pixelSize: 12
                            color: Theme.onSurfaceVariant
                        }
                    }
                }
            }
        }

        Button {
            id: buyButton
            objectName: "confirmPurchase"
            Layout.fillWidth: true
            implicitHeight: 54
            enabled: !(view.state?.isLoading ?? false)
            onClicked: view.state.purchase()
            contentItem: Item {
                Row {
                    anchors.centerIn: parent
                    spacing: 8
                    BusyIndicator {
                        visible: !buyButton.enabled
                        running: visible
                        width: 20
                        height: 20
                        anchors.verticalCenter: parent.verticalCenter
                    }
                    Label {
                        objectName: "confirmPurchaseText"
                        anchors.verticalCenter: parent.verticalCenter
                        text: buyButton.enabled ? (L10n.texts?.xboardConfirmPurchase ?? "")
                                                : (L10n.texts?.xboardProcessing ?? "")
                        font.bold: true
                        font.pixelSize: 16
                        color: "white"
                    }
                }
            }
            background: Rectangle {
                radius: 14
                color: buyButton.enabled ? view.blue : "#90caf9"
            }
        }
    }
}
