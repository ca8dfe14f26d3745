pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// The app's page stack with its horizontal push: the new page slides in from the right while
// the page below moves a third of the width to the left, an edge shadow fading in along the new
// page's left edge; popping reverses all three. The reverse curves, mirrored into the pop
// transitions' own time, are the forward curves.
StackView {
    id: stack

    // The page whose left edge carries the shadow: the incoming one, or the one being popped.
    readonly property Item edgePage: edge.page
    property Item _lastTop: null
    property int _lastDepth: 0

    onCurrentItemChanged: {
        edge.page = depth >= _lastDepth ? currentItem : _lastTop;
        _lastTop = currentItem;
        _lastDepth = depth;
    }

    Rectangle {
        id: edge
        property Item page: null
        objectName: "edgeShadow"
        z: 1000
        width: 24
        height: stack.height
        x: page ? page.x - width : -width
        visible: stack.busy && page !== null
        opacity: 0
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: "transparent" }
            GradientStop {
                position: 1
                color: Qt.rgba(Theme.shadow.r, Theme.shadow.g, Theme.shadow.b, 0.02)
            }
        }
    }

    pushEnter: Transition {
        XAnimator {
            from: stack.width
            to: 0
            duration: AnimationSettings.pageDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: AnimationSettings.pageEnter
        }
        NumberAnimation {
            target: edge
            property: "opacity"
            from: 0
            to: 1
            duration: AnimationSettings.pageDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: AnimationSettings.pageBelowForward
        }
    }
    pushExit: Transition {
        XAnimator {
            from: 0
            to: -stack.width / 3
            duration: AnimationSettings.pageDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: AnimationSettings.pageBelowForward
        }
    }
    popEnter: Transition {
        XAnimator {
            from: -stack.width / 3
            to: 0
            duration: AnimationSettings.pageDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: AnimationSettings.pageBelowForward
        }
    }
    popExit: Transition {
        XAnimator {
            from: 0
            to: stack.width
            duration: AnimationSettings.pageDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: AnimationSettings.pageEnter
        }
        NumberAnimation {
            target: edge
            property: "opacity"
            from: 1
            to: 0
            duration: AnimationSettings.pageDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: AnimationSettings.edgeShadowBackward
        }
    }
}
