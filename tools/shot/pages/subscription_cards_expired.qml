import QtQuick

// ./dev shot tools/shot/pages/subscription_cards_expired.qml OUT.png 420x560
SubscriptionCardShot {
    subscription: ({ planName: "Pro", planId: 7, usedGiB: 12, totalGiB: 100, expiresInDays: -3, resetInDays: 4, email: "alice@example.com" })
}
