import QtQuick

// ./dev shot tools/shot/pages/settings_theme.qml OUT.png 600x1000
ToolsShot { page: "theme" }
