import QtQuick

// ./dev shot tools/shot/pages/settings_groups.qml OUT.png 600x1000
SettingsShot { page: "groups" }
