import QtQuick

// ./dev shot tools/shot/pages/purchase_narrow.qml OUT.png 600x1000
// The purchase page as its own route.
PlansShot { purchasePlan: 2 }
