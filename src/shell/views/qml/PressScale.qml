pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// Shrinks its child to 95 % while pressed; only the end of a tap brings it back (a cancelled
// press keeps it small until the next tap ends). A tap runs `tapped`.
Item {
    id: press

    property real pressScale: 1.0
    default property alias content: holder.data

    signal tapped()

    objectName: "pressScale"
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
        scale: press.pressScale
        Behavior on scale {
            NumberAnimation {
                duration: 200
                easing.type: Easing.BezierSpline
                easing.bezierCurve: AnimationSettings.easeOut
            }
        }
    }
    TapHandler {
        onPressedChanged: if (pressed) press.pressScale = 0.95
        onTapped: {
            press.pressScale = 1.0
            press.tapped()
        }
    }
}
