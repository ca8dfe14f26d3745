import QtQuick
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings

// A page the tools page opens, in its page frame over the default settings.
Item {
    id: shot

    // "theme" or "about"
    property string page
    // Opens the palette over the theme page.
    property bool showPalette: false
    readonly property ToolsPageState tools: SettingsScreens.tools

    Component.onCompleted: {
        LayoutState.setViewSize(width, height);
        Dialogs.attach(shot);
        const made = {
            theme: [theme, shot.tools.theme],
            about: [about, shot.tools.about]
        }[shot.page];
        made[0].createObject(frame.bodyArea, { state: made[1] }).anchors.fill = frame.bodyArea;
    }

    CommonPageFrame {
        id: frame
        anchors.fill: parent
        title: shot.page === "theme" ? L10n.texts.theme : L10n.texts.about
        showBack: true
    }

    Timer {
        interval: 100
        running: shot.showPalette
        onTriggered: Dialogs.showCommonDialog(palette, { state: shot.tools.theme },
                                              { context: shot })
    }
    Component { id: palette; PaletteDialog {} }
    Component { id: theme; ThemePage {} }
    Component { id: about; AboutPage {} }
}
