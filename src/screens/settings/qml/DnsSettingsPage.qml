pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Screens.Settings

// The DNS group: override DNS, then the options of the DNS record and its fallback filter.
SettingsRowList {
    id: page

    required property SettingsPageState state

    objectName: "page:dns"
    rows: page.state.rows
}
