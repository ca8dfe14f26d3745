import QtQuick

// ./dev shot tools/shot/pages/plans_narrow.qml OUT.png 600x900
PlansShot {}
