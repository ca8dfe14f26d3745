import QtQuick

// ./dev shot tools/shot/pages/plans_dark.qml OUT.png 1000x760
PlansShot { dark: true }
