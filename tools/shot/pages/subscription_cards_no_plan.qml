import QtQuick

// ./dev shot tools/shot/pages/subscription_cards_no_plan.qml OUT.png 420x560
SubscriptionCardShot {
    subscription: ({ planName: "", usedGiB: 0, totalGiB: 0, email: "" })
}
