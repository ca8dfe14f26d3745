import QtQuick

// ./dev shot tools/shot/pages/settings_palette.qml OUT.png 600x1000
ToolsShot { page: "theme"; showPalette: true }
