import QtQuick

// ./dev shot tools/shot/pages/settings_general.qml OUT.png 600x1000
SettingsShot { page: "general" }
