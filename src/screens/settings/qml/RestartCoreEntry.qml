import QtQuick
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings

// The account page's row that asks, then restarts the core.
ListItem {
    id: entry

    objectName: "restartCoreEntry"
    title: L10n.texts.xboardRestartCore
    leading: Text {
        text: "refresh"
        font.family: Theme.iconFontFamily
        font.pixelSize: 24
        color: Theme.onSurfaceVariant
    }
    trailing: Text {
        text: "chevron_right"
        font.family: Theme.iconFontFamily
        font.pixelSize: 24
        color: Theme.onSurfaceVariant
    }
    onTapped: Dialogs.showCommonDialog(sheet, { state: SettingsScreens.tools }, { context: entry })

    Component {
        id: sheet
        RestartCoreSheet {}
    }
}
