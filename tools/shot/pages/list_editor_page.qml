import QtQuick
import Norvane.Shell

// ./dev shot tools/shot/pages/list_editor_page.qml OUT.png 480x720
// A list editor with five entries in a sheet opened as a page (the mobile view).
Item {
    id: root
    Component.onCompleted: LayoutState.setViewSize(480, 720)
    SheetPage {
        anchors.fill: parent
        type: "page"
        title: "Fakeip filter"
        ListEditor {
            anchors.fill: parent
            title: "Fakeip filter"
            items: ["*.lan", "+.local", "time.*.com", "+.stun.*.*", "localhost.ptlogin2.qq.com"]
        }
    }
}
