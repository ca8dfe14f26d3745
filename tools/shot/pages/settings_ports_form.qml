import QtQuick

// ./dev shot tools/shot/pages/settings_ports_form.qml OUT.png 600x1000
// The ports form with the four extra ports shown, over the general page.
SettingsShot { page: "general"; showPortsForm: true }
