import QtQuick
import Norvane.Shell
import Norvane.Panel.Commerce

// ./dev shot tools/shot/pages/payment_overlay_createOrder.qml OUT.png 600x600
// The payment-waiting overlay at its createOrder step, over a plain page.
Rectangle {
    color: Theme.surface

    PaymentWaitingOverlay {
        Component.onCompleted: CommerceScreens.previewOverlay("createOrder")
    }
}
