import QtQuick
import Norvane.Shell
import Norvane.Screens.Settings

// The General group: log level, User-Agent, keep-alive, test URL, the ports form, the hosts
// map and the core's switches. The Port row opens the ports form over the stored patch.
// Not a bound-components file: the ports form is made by the dialog layer, outside this file's
// contexts.
SettingsRowList {
    id: page

    required property SettingsPageState state

    objectName: "page:general"
    rows: page.state.rows
    actions: ({
        ports: () => Dialogs.showCommonDialog(portsForm, { state: page.state.openPortsForm() },
                                              { context: page })
    })

    Component {
        id: portsForm
        PortsForm {}
    }
}
