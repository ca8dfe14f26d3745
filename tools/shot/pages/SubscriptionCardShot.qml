import QtQuick
import Norvane.Shell
import Norvane.Panel.Account

// Both subscription cards over a preview subscription: the home card above, the account card
// below.
Rectangle {
    id: shot

    property bool dark: false
    property var subscription: ({})

    color: Theme.surface
    Component.onCompleted: {
        Theme.darkTheme = shot.dark;
        SubscriptionCards.preview(shot.subscription);
    }

    Column {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 16
        HomeSubscriptionCard {
            width: parent.width
        }
        SubscriptionUsageCard {
            width: parent.width
        }
    }
}
