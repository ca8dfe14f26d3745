import QtQuick

// ./dev shot tools/shot/pages/toast_wide.qml OUT.png 640x300
ToastShot { windowWidth: 600; success: true }
