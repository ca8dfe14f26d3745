pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// The app's scrollbar: 6 thick with round ends, draggable, thumb and track shown for good
// when asked.
ScrollBar {
    id: bar

    property bool thumbVisible: false
    property bool trackVisible: false

    objectName: "commonScrollbar"
    interactive: true
    padding: 0
    policy: thumbVisible ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
    implicitWidth: orientation === Qt.Vertical ? 6 : 0
    implicitHeight: orientation === Qt.Horizontal ? 6 : 0

    contentItem: Rectangle {
        implicitWidth: 6
        implicitHeight: 6
        radius: 3
        color: CardStyle.withAlpha(Theme.onSurfaceVariant, bar.pressed ? 200 : 130)
        opacity: bar.policy === ScrollBar.AlwaysOn || bar.active ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 200 } }
    }
    background: Rectangle {
        visible: bar.trackVisible
        radius: 3
        color: CardStyle.withAlpha(Theme.onSurfaceVariant, 30)
    }
}
