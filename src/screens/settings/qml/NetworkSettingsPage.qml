import QtQuick
import Norvane.Screens.Settings

// The Network group: the system proxy with its bypass list, TUN, automatic system DNS and the
// TUN stack. The bypass list's page carries its own Reset.
// Not a bound-components file: the bypass list's Reset is made by the editor page's frame,
// outside this file's contexts.
SettingsRowList {
    id: page

    required property SettingsPageState state

    objectName: "page:network"
    rows: page.state.rows
    editorActions: ({ bypassDomain: [bypassReset] })

    Component {
        id: bypassReset
        ResetAction {
            objectName: "bypassResetAction"
            enabled: !page.state.busy
            onClicked: page.state.resetBypassDomain()
        }
    }
}
