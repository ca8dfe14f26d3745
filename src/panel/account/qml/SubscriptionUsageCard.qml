import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Account

// The account page's subscription card: the user's address with its hide toggle, the plan
// badge, then the usage figures with the renew button, or the alert panel of an expired,
// exhausted or missing subscription; a no-data card without any source.
Rectangle {
    id: card

    property SubscriptionCardState state: SubscriptionCards.card
    // Starts shown each time the card is made.
    property bool emailHidden: false
    readonly property bool ready: card.state !== null
    readonly property int variant: card.ready ? card.state.variant
                                              : SubscriptionCardState.NoData
    readonly property bool alerting: card.variant === SubscriptionCardState.Alert
    readonly property color usageColor: !card.ready ? Theme.primary
        : card.state.usageTone === SubscriptionCardState.Danger ? "#E53935"
        : card.state.usageTone === SubscriptionCardState.Warning ? "#FB8C00"
        : Theme.primary
    readonly property color alertColor: !card.ready ? Theme.primary
        : card.state.alert === SubscriptionCardState.Expired ? "#E53935"
        : card.state.alert === SubscriptionCardState.Exhausted ? "#FB8C00"
        : "#1E88E5"
    readonly property string alertGlyph: !card.ready ? ""
        : card.state.alert === SubscriptionCardState.Expired ? "schedule"
        : card.state.alert === SubscriptionCardState.Exhausted ? "data_usage"
        : "card_giftcard"

    objectName: "subscriptionUsageCard"
    implicitHeight: content.implicitHeight + 32
    radius: Theme.cardRadius
    color: Theme.surfaceContainerLow
    border.width: Theme.cardBorderWidth
    border.color: Theme.outlineVariant

    ColumnLayout {
        id: content

        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 16
        spacing: 10

        // No data at all.
        ColumnLayout {
            objectName: "cardNoData"
            Layout.fillWidth: true
            visible: card.variant === SubscriptionCardState.NoData
            spacing: 6
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: "cloud_off"
                font.family: Theme.iconFontFamily
                font.pixelSize: 40
                color: Theme.onSurfaceVariant
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: L10n.texts.xboardNoSubscriptionInfo
                font.weight: Font.Bold
                color: Theme.onSurface
            }
            Label {
                Layout.alignment: Qt.AlignHCenter
                text: L10n.texts.xboardLoginToViewSubscription
                font.pixelSize: Theme.bodySmall.pixelSize
                color: Theme.onSurfaceVariant
            }
        }

        // The header of the usage and alert cards.
        RowLayout {
            Layout.fillWidth: true
            visible: card.variant !== SubscriptionCardState.NoData
            spacing: 6
            Label {
                text: "person"
                font.family: Theme.iconFontFamily
                font.pixelSize: 20
                color: Theme.primary
            }
            Label {
                objectName: "cardEmail"
                Layout.fillWidth: true
                text: !card.ready ? "" : card.emailHidden ? card.state.emailMasked
                                                          : card.state.emailShown
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.onSurface
            }
            ToolButton {
                id: eye
                objectName: "cardEmailToggle"
                visible: card.ready && card.state.hasEmail
                implicitWidth: 32
                implicitHeight: 32
                hoverEnabled: true
                ToolTip.visible: eye.hovered
                ToolTip.text: card.emailHidden ? L10n.texts.xboardShowEmail
                                               : L10n.texts.xboardHideEmail
                onClicked: card.emailHidden = !card.emailHidden
                contentItem: Label {
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    text: card.emailHidden ? "visibility_off" : "visibility"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 18
                    color: Theme.onSurfaceVariant
                }
                background: Item {}
            }
            CardRefreshButton {
                objectName: "cardRefresh"
                state: card.state
            }
        }

        Rectangle {
            objectName: "cardPlanBadge"
            visible: card.variant !== SubscriptionCardState.NoData && card.ready
                     && card.state.planBadge !== ""
            implicitWidth: badgeRow.implicitWidth + 16
            implicitHeight: badgeRow.implicitHeight + 8
            radius: 12
            color: Theme.primaryContainer
            Row {
                id: badgeRow
                anchors.centerIn: parent
                spacing: 4
                Label {
                    text: "workspace_premium"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 16
                    color: Theme.onPrimaryContainer
                }
                Label {
                    objectName: "cardPlanBadgeText"
                    text: card.ready ? card.state.planBadge : ""
                    font.pixelSize: Theme.labelMedium.pixelSize
                    color: Theme.onPrimaryContainer
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            visible: card.variant !== SubscriptionCardState.NoData
            implicitHeight: 1
            color: Theme.outlineVariant
        }

        // The usage card.
        ColumnLayout {
            objectName: "cardUsageFigures"
            Layout.fillWidth: true
            visible: card.variant === SubscriptionCardState.Usage
            spacing: 10
            Label {
                objectName: "cardPercentLine"
                text: card.ready ? card.state.percent + "% " + L10n.texts.xboardUsed : ""
                font.pixelSize: Theme.titleMedium.pixelSize
                font.weight: Font.Bold
                color: Theme.onSurface
            }
            UsageBar {
                Layout.fillWidth: true
                value: card.ready ? card.state.ratio : 0
                tint: card.usageColor
            }
            RowLayout {
                Layout.fillWidth: true
                spacing: 8
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 2
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: L10n.texts.xboardUsedTraffic
                        font.pixelSize: Theme.bodySmall.pixelSize
                        color: Theme.onSurfaceVariant
                    }
                    Label {
                        objectName: "cardTraffic"
                        Layout.fillWidth: true
                        textFormat: Text.PlainText
                        text: card.ready ? card.state.usedText + " / " + card.state.totalText : ""
                        color: Theme.onSurface
                    }
                }
                ColumnLayout {
                    Layout.fillWidth: true
                    Layout.preferredWidth: 1
                    spacing: 2
                    Label {
                        Layout.fillWidth: true
                        text: L10n.texts.xboardValidityPeriod
                        font.pixelSize: Theme.bodySmall.pixelSize
                        color: Theme.onSurfaceVariant
                    }
                    Label {
                        objectName: "cardDaysLeft"
                        Layout.fillWidth: true
                        text: card.ready ? card.state.daysLeft + " " + L10n.texts.xboardDays : ""
                        color: Theme.onSurface
                    }
                }
            }
            CardActionButton {
                objectName: "cardRenew"
                Layout.fillWidth: true
                label: L10n.texts.xboardRenewPlan
                onClicked: card.state.renew(card)
            }
        }

        // The alert card.
        ColumnLayout {
            objectName: "cardAlert"
            Layout.fillWidth: true
            visible: card.alerting
            spacing: 10
            Rectangle {
                Layout.fillWidth: true
                implicitHeight: alertRow.implicitHeight + 20
                radius: 8
                color: Qt.rgba(card.alertColor.r, card.alertColor.g, card.alertColor.b, 0.1)
                RowLayout {
                    id: alertRow
                    anchors.fill: parent
                    anchors.margins: 10
                    spacing: 10
                    Label {
                        text: card.alertGlyph
                        font.family: Theme.iconFontFamily
                        font.pixelSize: 28
                        color: card.alertColor
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Label {
                            objectName: "cardAlertTitle"
                            Layout.fillWidth: true
                            text: card.ready ? card.state.alertTitle : ""
                            font.weight: Font.Bold
                            color: card.alertColor
                        }
                        Label {
                            objectName: "cardAlertMessage"
                            Layout.fillWidth: true
                            text: card.ready ? card.state.alertMessage : ""
                            wrapMode: Text.Wrap
                            font.pixelSize: Theme.bodySmall.pixelSize
                            color: Theme.onSurface
                        }
                    }
                }
            }
            RowLayout {
                visible: card.ready && card.state.alertExpiry !== ""
                spacing: 6
                Label {
                    text: "event"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 16
                    color: Theme.onSurfaceVariant
                }
                Label {
                    objectName: "cardAlertExpiry"
                    text: card.ready ? L10n.texts.xboardExpiryTime + ": " + card.state.alertExpiry
                                     : ""
                    font.pixelSize: Theme.bodySmall.pixelSize
                    color: Theme.onSurfaceVariant
                }
            }
            CardActionButton {
                objectName: "cardAlertButton"
                Layout.fillWidth: true
                label: card.ready ? card.state.alertButton : ""
                tint: card.alertColor
                ink: "white"
                onClicked: card.state.renew(card)
            }
        }
    }
}
