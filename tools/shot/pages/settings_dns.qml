import QtQuick

// ./dev shot tools/shot/pages/settings_dns.qml OUT.png 600x1720
SettingsShot { page: "dns" }
