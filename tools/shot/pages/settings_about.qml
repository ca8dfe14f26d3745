import QtQuick

// ./dev shot tools/shot/pages/settings_about.qml OUT.png 600x800
ToolsShot { page: "about" }
