import QtQuick

// ./dev shot tools/shot/pages/subscription_cards_no_data.qml OUT.png 420x560
SubscriptionCardShot {
    subscription: ({})
}
