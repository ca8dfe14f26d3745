import QtQuick
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings
import Norvane.Panel.Account

// The sign-out and the theme choice that the account page and the user centre menu share: the
// confirmation sheet, the spinner while the account signs out and, while the view that started
// it is shown, the outcome toast; the theme mode dialog.
Item {
    id: flow

    required property AccountPageState state
    property bool running: false

    function confirmLogout() {
        const route = Dialogs.showCommonDialog(confirmSheet, {}, { context: flow });
        if (route)
            route.finished.connect((value, hasValue) => {
                if (hasValue && value === true)
                    flow.logout();
            });
    }
    function logout() {
        flow.running = true;
        flow.state.logout(Dialogs.showCommonDialog(progress, {}, { context: flow,
                                                                  dismissible: false }));
    }
    function chooseTheme() {
        Dialogs.showCommonDialog(themeDialog, { theme: SettingsScreens.tools.theme },
                                 { context: flow });
    }

    Connections {
        // The module of the state's base is not one qmllint follows here.
        target: flow.state // qmllint disable type
        function onLoggedOut(succeeded: bool) {
            if (!flow.running)
                return;
            flow.running = false;
            if (succeeded)
                GlobalToast.showSuccess(L10n.texts.xboardLogoutSuccess);
            else
                GlobalToast.showError(L10n.texts.xboardLogoutFailed);
        }
    }

    Component { id: confirmSheet; LogoutConfirmSheet {} }
    Component { id: progress; LogoutProgress {} }
    Component { id: themeDialog; ThemeModeDialog {} }
}
