import QtQuick

// ./dev shot tools/shot/pages/home_disconnected.qml OUT.png 480x600 (480x720, 480x820: the three tiers)
HomeShot { connected: false }
