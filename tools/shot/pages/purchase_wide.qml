import QtQuick

// ./dev shot tools/shot/pages/purchase_wide.qml OUT.png 1000x900
// The purchase page embedded in the wide plans page.
PlansShot { purchasePlan: 2 }
