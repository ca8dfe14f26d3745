import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Account

// The home dashboard's compact subscription card: the plan, its expiry and reset, the traffic
// used with its bar, or the purchase button without a plan. No space without any data.
Rectangle {
    id: card

    property SubscriptionCardState state: SubscriptionCards.card
    readonly property bool shown: card.state !== null && card.state.shown
    readonly property color toneColor: card.state === null ? Theme.primary
        : card.state.usageTone === SubscriptionCardState.Danger ? "#E53935"
        : card.state.usageTone === SubscriptionCardState.Warning ? "#FB8C00"
        : Theme.primary

    objectName: "homeSubscriptionCard"
    visible: card.shown
    implicitHeight: card.shown ? content.implicitHeight + 24 : 0
    radius: Theme.cardRadius
    color: Theme.surfaceContainerLow
    border.width: Theme.cardBorderWidth
    border.color: Theme.outlineVariant

    ColumnLayout {
        id: content

        visible: card.shown
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: 12
        spacing: 6

        RowLayout {
            Layout.fillWidth: true
            Label {
                objectName: "cardPlanName"
                Layout.fillWidth: true
                text: card.shown ? card.state.planTitle : ""
                elide: Text.ElideRight
                font.pixelSize: Theme.titleSmall.pixelSize
                font.weight: Font.Bold
                color: Theme.onSurface
            }
            CardRefreshButton {
                objectName: "cardRefresh"
                state: card.state
            }
        }

        Label {
            objectName: "cardExpiryLine"
            Layout.fillWidth: true
            visible: text !== ""
            text: card.shown ? card.state.expiryLine : ""
            elide: Text.ElideRight
            font.pixelSize: Theme.bodySmall.pixelSize
            color: Theme.onSurfaceVariant
        }

        RowLayout {
            Layout.fillWidth: true
            visible: card.shown && card.state.hasPlan
            Label {
                objectName: "cardUsage"
                Layout.fillWidth: true
                text: card.shown ? card.state.homeUsage : ""
                font.pixelSize: Theme.bodySmall.pixelSize
                color: Theme.onSurface
            }
            Label {
                objectName: "cardPercent"
                text: card.shown ? L10n.texts.xboardUsed + " " + card.state.percent + "%" : ""
                font.pixelSize: Theme.bodySmall.pixelSize
                color: Theme.onSurfaceVariant
            }
        }

        UsageBar {
            objectName: "cardBar"
            Layout.fillWidth: true
            visible: card.shown && card.state.hasPlan
            value: card.shown ? card.state.ratio : 0
            tint: card.toneColor
        }

        CardActionButton {
            objectName: "cardPurchase"
            Layout.fillWidth: true
            visible: card.shown && !card.state.hasPlan
            label: L10n.texts.xboardPurchasePlan
            onClicked: card.state.purchase()
        }
    }
}
