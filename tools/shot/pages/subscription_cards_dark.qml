import QtQuick

// ./dev shot tools/shot/pages/subscription_cards_dark.qml OUT.png 420x560
SubscriptionCardShot { dark: true
    subscription: ({ planName: "Pro", planId: 7, usedGiB: 75, totalGiB: 100, expiresInDays: 24.5, resetInDays: 9.5, email: "alice@example.com" })
}
