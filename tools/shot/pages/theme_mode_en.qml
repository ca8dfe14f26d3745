import QtQuick
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings
import Norvane.Panel.Account

// ./dev shot tools/shot/pages/theme_mode_en.qml OUT.png 480x420
// The theme mode dialog, in one language.
Rectangle {
    id: root
    color: Theme.surface
    Component.onCompleted: {
        L10n.setLocale("en");
        Dialogs.attach(root);
    }
    Timer {
        interval: 100
        running: true
        onTriggered: Dialogs.showCommonDialog(dialog, { theme: SettingsScreens.tools.theme },
                                              { context: root })
    }
    Component { id: dialog; ThemeModeDialog {} }
}
