import QtQuick

// ./dev shot tools/shot/pages/subscription_cards_expiring.qml OUT.png 420x560
SubscriptionCardShot {
    subscription: ({ planName: "Pro", planId: 7, usedGiB: 12, totalGiB: 100, expiresInDays: 0.4, resetInDays: 3, email: "alice@example.com" })
}
