import QtQuick

// ./dev shot tools/shot/pages/subscription_cards_exhausted.qml OUT.png 420x560
SubscriptionCardShot {
    subscription: ({ planName: "Pro", planId: 7, usedGiB: 98, totalGiB: 100, expiresInDays: 24.5, email: "alice@example.com" })
}
