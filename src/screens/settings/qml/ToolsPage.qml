import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings

// The hub of the app's own settings: More (the logs, while they are on), Settings (language,
// theme, hot keys, the basic configuration, the application) and Other (the Important Notice,
// the developer options while developer mode is on, About). Each row opens its page.
// Not a bound-components file: the pages are made by the page frame a row opens.
Flickable {
    id: page

    required property ToolsPageState state
    // As plain script values, for the options control and the page registry's addresses.
    readonly property var languages: page.state.languages
    readonly property var registeredPages: PageRegistry.pages

    objectName: "page:tools"
    contentWidth: width
    contentHeight: column.implicitHeight + 20
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    component Glyph: Text {
        font.family: Theme.iconFontFamily
        font.pixelSize: 24
        color: Theme.onSurfaceVariant
    }

    Column {
        id: column
        width: page.width

        ListSectionTitle {
            objectName: "moreSection"
            visible: page.state.openLogs
            width: column.width
            title: L10n.texts.more
        }
        ListItem {
            objectName: "tool_logs"
            visible: page.state.openLogs
            width: column.width
            title: L10n.texts.logs
            leading: Glyph { text: "adb" }
            behaviour: ({ kind: "next", title: L10n.texts.logs, framed: true, page: logsPage })
        }

        ListSectionTitle {
            width: column.width
            title: L10n.texts.settings
        }
        ListItem {
            objectName: "tool_language"
            width: column.width
            title: L10n.texts.language
            subtitle: page.state.languageName
            leading: Glyph { text: "language" }
            behaviour: ({
                kind: "options", title: L10n.texts.language,
                options: page.languages.map(choice => choice.value),
                value: page.state.locale,
                textOf: value => page.languages.find(choice => choice.value === value).label,
                onChanged: value => { if (value !== null) page.state.setLocale(value) }
            })
        }
        ListItem {
            objectName: "tool_theme"
            width: column.width
            title: L10n.texts.theme
            subtitle: L10n.texts.themeDesc
            leading: Glyph { text: "style" }
            behaviour: ({ kind: "next", title: L10n.texts.theme, framed: true, page: themePage })
        }
        ListItem {
            objectName: "tool_hotkeys"
            width: column.width
            title: L10n.texts.hotkeyManagement
            subtitle: L10n.texts.hotkeyManagementDesc
            leading: Glyph { text: "keyboard" }
            behaviour: ({
                kind: "next", title: L10n.texts.hotkeyManagement, framed: true, page: hotKeyPage
            })
        }
        ListItem {
            objectName: "tool_basicConfig"
            width: column.width
            title: L10n.texts.basicConfig
            subtitle: L10n.texts.basicConfigDesc
            leading: Glyph { text: "edit" }
            behaviour: ({
                kind: "next", title: L10n.texts.basicConfig, framed: true, page: groupsPage
            })
        }
        ListItem {
            objectName: "tool_application"
            width: column.width
            title: L10n.texts.application
            subtitle: L10n.texts.applicationDesc
            leading: Glyph { text: "settings" }
            behaviour: ({
                kind: "next", title: L10n.texts.application, framed: true, page: applicationPage
            })
        }

        ListSectionTitle {
            width: column.width
            title: L10n.texts.other
        }
        ListItem {
            objectName: "tool_disclaimer"
            width: column.width
            title: L10n.texts.disclaimer
            leading: Glyph { text: "gavel" }
            onTapped: page.state.showDisclaimer()
        }
        ListItem {
            objectName: "tool_developer"
            visible: page.state.developerMode
            width: column.width
            title: L10n.texts.developerMode
            leading: Glyph { text: "developer_board" }
            behaviour: ({
                kind: "next", title: L10n.texts.developerMode, framed: true, page: developerPage
            })
        }
        ListItem {
            objectName: "tool_about"
            width: column.width
            title: L10n.texts.about
            leading: Glyph { text: "info" }
            behaviour: ({ kind: "next", title: L10n.texts.about, framed: true, page: aboutPage })
        }
    }

    // Unbound, the pages reach this file's ids where qmllint cannot follow.
    // qmllint disable unqualified
    Component {
        id: logsPage
        // The logs page is another screen folder's: made from the page registry's component.
        Loader { sourceComponent: page.registeredPages.LogsPage ?? null }
    }
    Component {
        id: themePage
        ThemePage { state: page.state.theme }
    }
    Component {
        id: hotKeyPage
        HotKeyPage { state: page.state.hotKeys }
    }
    Component {
        id: groupsPage
        SettingsGroupsPage { state: SettingsScreens.groups }
    }
    Component {
        id: applicationPage
        ApplicationSettingsPage { state: page.state.application }
    }
    Component {
        id: developerPage
        DeveloperOptionsPage { state: page.state.about }
    }
    Component {
        id: aboutPage
        AboutPage { state: page.state.about }
    }
    // qmllint enable unqualified
}
