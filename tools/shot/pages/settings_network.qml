import QtQuick

// ./dev shot tools/shot/pages/settings_network.qml OUT.png 600x1000
SettingsShot { page: "network" }
