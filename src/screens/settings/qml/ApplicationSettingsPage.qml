import QtQuick
import Norvane.Shell
import Norvane.Screens.Settings

// The switches of how the app itself behaves; each stores one field of the app settings.
SettingsRowList {
    id: page

    required property SettingsPageState state

    objectName: "page:application"
    rows: page.state.rows
}
