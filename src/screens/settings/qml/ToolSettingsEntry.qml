import QtQuick
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings

// The account page's row that opens the tools page.
ListItem {
    id: entry

    objectName: "toolSettingsEntry"
    title: L10n.texts.xboardToolSettings
    leading: Text {
        text: "settings"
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
    behaviour: ({ kind: "next", title: L10n.texts.tools, framed: true, page: toolsPage })

    Component {
        id: toolsPage
        ToolsPage { state: SettingsScreens.tools }
    }
}
