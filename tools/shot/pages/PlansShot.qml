import QtQuick
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Commerce

// The plans page over the sample plans: the list, or the purchase page of one plan (embedded on
// a wide window, as its own route on a narrow one).
Rectangle {
    id: shot

    property bool dark: false
    // The plan whose purchase page shows; 0 for the list.
    property int purchasePlan: 0
    readonly property bool wide: CommerceScreens.plansWide(shot.width)

    color: Theme.surface
    Component.onCompleted: {
        L10n.setLocale("en");
        Theme.darkTheme = shot.dark;
    }

    // After the page's first frame, which starts it without a selection.
    Timer {
        running: shot.purchasePlan > 0 && shot.wide
        interval: 100
        onTriggered: CommerceScreens.plans.buy(shot.purchasePlan, true)
    }

    PlanListPage {
        anchors.fill: parent
        visible: shot.purchasePlan === 0 || shot.wide
        state: CommerceScreens.plans
    }
    Loader {
        anchors.fill: parent
        active: shot.purchasePlan > 0 && !shot.wide
        sourceComponent: Component {
            PlanPurchasePage {
                state: CommerceScreens.purchases
                extra: CommerceScreens.plans.planRecord(shot.purchasePlan)
            }
        }
    }
}
