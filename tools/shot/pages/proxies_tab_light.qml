import QtQuick

// ./dev shot tools/shot/pages/proxies_tab_light.qml OUT.png 900x700
ProxiesShot { dark: false; list: false }
