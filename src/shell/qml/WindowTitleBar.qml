import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// The app's own title strip: dragging it moves the window, a double click maximises or
// restores it.
Rectangle {
    id: bar

    property bool maximised: false

    implicitHeight: 28
    color: Theme.surfaceContainer
    Behavior on color { ColorAnimation { duration: 200 } }

    DragHandler {
        target: null
        onActiveChanged: if (active && bar.Window.window)
            bar.Window.window.startSystemMove()
    }
    TapHandler {
        onDoubleTapped: {
            const window = bar.Window.window;
            if (!window)
                return;
            if (window.visibility === Window.Maximized)
                window.showNormal();
            else
                window.showMaximized();
            bar.maximised = window.visibility === Window.Maximized;
        }
    }

    Label {
        anchors.centerIn: parent
        text: "ORVIX"
        color: Theme.onSurface
    }
}
