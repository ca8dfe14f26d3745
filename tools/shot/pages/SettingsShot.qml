import QtQuick
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings

// A settings page of the basic configuration in its page frame, over the default settings.
Item {
    id: shot

    // "groups", "general", "network" or "dns"
    property string page
    readonly property var titles: ({
        groups: L10n.texts.basicConfig, general: L10n.texts.general,
        network: L10n.texts.network, dns: "DNS"
    })
    // Opens the ports form over the general page.
    property bool showPortsForm: false
    readonly property bool resettable: page === "network" || page === "dns"

    // The page is made with its state as an initial property, as the app makes it.
    Component.onCompleted: {
        LayoutState.setViewSize(width, height);
        Dialogs.attach(shot);
        const made = {
            groups: [groups, SettingsScreens.groups],
            general: [general, SettingsScreens.groups.general],
            network: [network, SettingsScreens.groups.network],
            dns: [dns, SettingsScreens.groups.dns]
        }[shot.page];
        made[0].createObject(frame.bodyArea, { state: made[1] }).anchors.fill = frame.bodyArea;
    }

    CommonPageFrame {
        id: frame
        anchors.fill: parent
        title: shot.titles[shot.page] ?? ""
        showBack: shot.page !== "groups"
        actions: shot.resettable ? [reset] : []
    }

    Timer {
        interval: 100
        running: shot.showPortsForm
        onTriggered: {
            const form = SettingsScreens.groups.general.openPortsForm();
            form.showMore = true;
            Dialogs.showCommonDialog(portsForm, { state: form }, { context: shot });
        }
    }
    Component { id: portsForm; PortsForm {} }

    ResetAction { id: reset; visible: shot.resettable }
    Component { id: groups; SettingsGroupsPage {} }
    Component { id: general; GeneralSettingsPage {} }
    Component { id: network; NetworkSettingsPage {} }
    Component { id: dns; DnsSettingsPage {} }
}
