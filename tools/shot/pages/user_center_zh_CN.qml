import QtQuick
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Account

// ./dev shot tools/shot/pages/user_center_zh_CN.qml OUT.png 320x240
// The user centre menu opened above its button, in one language.
Rectangle {
    color: Theme.surface
    Component.onCompleted: L10n.setLocale("zh_CN")
    UserCenterMenu {
        id: center
        x: 16
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
    }
    Timer {
        interval: 100
        running: true
        onTriggered: center.open()
    }
}
