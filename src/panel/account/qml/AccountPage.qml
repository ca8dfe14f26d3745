import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings
import Norvane.Panel.Account

// "/account": the subscription card, the user's services, the software settings and the
// account management, in one scrolling column under a centred title.
Rectangle {
    id: page

    property string titleKey
    property var extra
    required property AccountPageState state
    // The pieces other screen folders registered: the subscription card, the password page.
    readonly property var registeredPages: PageRegistry.pages
    readonly property var registeredStates: PageRegistry.states

    objectName: "page:account"
    color: Theme.surface

    // The password page in the chosen mode with the signed-in e-mail; nothing while no screen
    // folder brings it.
    function changePassword(mode: string) {
        const component = page.registeredPages.ResetPasswordPage ?? null;
        if (!component)
            return;
        const change = page.state.passwordChange(mode);
        const properties = {
            email: change.email,
            oldPasswordMode: change.mode === "oldPassword",
            showBackToLogin: change.showBackToLogin
        };
        const state = page.registeredStates.ResetPasswordPage ?? null;
        if (state)
            properties.state = state;
        Dialogs.openPage(component, properties, { context: page });
    }
    function chooseChangeMethod() {
        const route = Dialogs.showCommonDialog(changeSheet, {}, { context: page });
        if (route)
            route.finished.connect((value, hasValue) => {
                if (hasValue)
                    page.changePassword(value);
            });
    }

    Component.onCompleted: page.state.start()

    Label {
        id: title
        objectName: "accountTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        height: 56
        verticalAlignment: Text.AlignVCenter
        text: L10n.texts.xboardMyAccount
        font: Theme.titleLarge
        color: Theme.onSurface
    }

    Flickable {
        id: scroller
        objectName: "accountScroll"
        anchors.top: title.bottom
        anchors.bottom: parent.bottom
        width: parent.width
        contentWidth: width
        contentHeight: column.implicitHeight + 32
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar {}

        Column {
            id: column
            x: 16
            width: scroller.width - 32
            spacing: 20

            Loader {
                id: usage
                objectName: "usageCard"
                width: column.width
                sourceComponent: page.registeredPages.SubscriptionUsageCard ?? null
                visible: usage.status === Loader.Ready
            }

            AccountSection {
                objectName: "servicesSection"
                width: column.width
                heading: L10n.texts.xboardMyServices
                AccountEntry {
                    objectName: "entry_orders"
                    width: parent.width
                    icon: "receipt"
                    title: L10n.texts.xboardOrderRecords
                    onTapped: AppShell.router.push("/order/history")
                }
                EntryDivider {}
                AccountEntry {
                    objectName: "entry_traffic"
                    width: parent.width
                    icon: "bar_chart"
                    title: L10n.texts.xboardTrafficDetails
                    onTapped: AppShell.router.push("/traffic/log")
                }
                EntryDivider {}
                AccountEntry {
                    objectName: "entry_invite"
                    width: parent.width
                    icon: "people"
                    title: L10n.texts.xboardInviteManagement
                    trailingText: L10n.texts.xboardCommissionBalance + page.state.commission
                    onTapped: AppShell.router.push("/invite")
                }
                EntryDivider {}
                AccountEntry {
                    objectName: "entry_support"
                    width: parent.width
                    icon: "support_agent"
                    title: L10n.texts.xboardSupport
                    onTapped: AppShell.router.push("/support")
                }
                EntryDivider {}
                AccountEntry {
                    objectName: "entry_site"
                    width: parent.width
                    icon: "language"
                    title: L10n.texts.xboardOfficialWebsite
                    trailingIcon: "open_in_new"
                    onTapped: page.state.openOfficialSite()
                }
                EntryDivider {}
                AccountEntry {
                    objectName: "entry_group"
                    width: parent.width
                    icon: "send"
                    title: L10n.texts.xboardJoinGroup
                    trailingIcon: "open_in_new"
                    onTapped: page.state.openGroup()
                }
            }

            AccountSection {
                objectName: "softwareSection"
                width: column.width
                heading: L10n.texts.xboardSoftwareSettings
                ToolSettingsEntry { width: parent.width }
                EntryDivider {}
                RestartCoreEntry { width: parent.width }
            }

            AccountSection {
                objectName: "managementSection"
                width: column.width
                heading: L10n.texts.xboardAccountManagement
                icon: "manage_accounts"
                headingColor: Theme.error
                AccountEntry {
                    objectName: "entry_password"
                    width: parent.width
                    icon: "lock"
                    title: L10n.texts.xboardChangePassword
                    onTapped: page.chooseChangeMethod()
                }
                EntryDivider {}
                AccountEntry {
                    objectName: "entry_logout"
                    width: parent.width
                    icon: "logout"
                    iconColor: Theme.error
                    title: L10n.texts.xboardLogout
                    onTapped: flow.confirmLogout()
                }
            }
        }
    }

    // "Failed to open link", for as long as the state shows it.
    Rectangle {
        objectName: "linkFailedBar"
        visible: page.state.linkFailed
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(page.width - 32, linkFailedText.implicitWidth + 32)
        height: 48
        radius: 8
        color: Theme.inverseSurface
        Label {
            id: linkFailedText
            objectName: "linkFailedText"
            anchors.centerIn: parent
            text: L10n.texts.xboardOpenLinkFailed
            font: Theme.bodyMedium
            color: Theme.inverseOnSurface
        }
    }

    SignOutFlow {
        id: flow
        state: page.state
    }

    Component { id: changeSheet; ChangeMethodSheet {} }
}
