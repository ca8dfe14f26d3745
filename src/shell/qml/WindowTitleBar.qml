pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// The app's own title strip: dragging it moves the window, a double click maximises or
// restores it.
Rectangle {
    id: bar

    readonly property bool maximised: control.maximised

    implicitHeight: 28
    color: Theme.surfaceContainer
    Behavior on color { ColorAnimation { duration: 200 } }

    TitleStripControl {
        id: control
        strip: bar
    }
    DragHandler {
        target: null
        onActiveChanged: if (active) control.startDrag()
    }
    TapHandler {
        onDoubleTapped: control.doubleClicked()
    }

    Label {
        anchors.centerIn: parent
        text: "ORVIX"
        color: Theme.onSurface
    }
}
