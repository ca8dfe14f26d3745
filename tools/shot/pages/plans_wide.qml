import QtQuick

// ./dev shot tools/shot/pages/plans_wide.qml OUT.png 1000x760
PlansShot {}
