import QtQuick

// ./dev shot tools/shot/pages/subscription_cards_active.qml OUT.png 420x560
SubscriptionCardShot {
    subscription: ({ planName: "Pro", planId: 7, usedGiB: 45.6, totalGiB: 100, expiresInDays: 24.5, resetInDays: 9.5, email: "alice@example.com" })
}
