import QtQuick

// ./dev shot tools/shot/pages/subscription_cards_no_subscription.qml OUT.png 420x560
SubscriptionCardShot {
    subscription: ({ planName: "Pro", planId: 7, usedGiB: 12, totalGiB: 100, expiresInDays: 24.5, email: "alice@example.com", noProfileInfo: true })
}
