import QtQuick
import Norvane.Shell
import Norvane.Panel.Commerce

// "/plans/purchase": the purchase page of the plan the navigation carries, without an app bar
// of its own. Leaving it by the back navigation ends a payment wait still shown.
Rectangle {
    id: page

    property string titleKey
    property var extra
    property PlanPurchasePages state
    property PlanPurchasePageState purchase: null

    objectName: "page:planPurchase"
    color: Theme.surface

    Component.onCompleted: page.purchase = page.state?.open(page.extra, page) ?? null

    BackGuard {
        id: leaving
        // Set as a value: the property's name reads to the linter as a signal handler.
        Component.onCompleted: leaving.onPop = () => {
            page.purchase?.leave();
            return true;
        }
    }

    PlanPurchaseView {
        anchors.fill: parent
        state: page.purchase
    }
}
