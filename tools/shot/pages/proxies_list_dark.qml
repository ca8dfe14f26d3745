import QtQuick

// ./dev shot tools/shot/pages/proxies_list_dark.qml OUT.png 900x700
ProxiesShot { dark: true; list: true }
