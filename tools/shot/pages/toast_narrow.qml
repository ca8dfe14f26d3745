import QtQuick

// ./dev shot tools/shot/pages/toast_narrow.qml OUT.png 640x300
ToastShot { windowWidth: 599.9 }
