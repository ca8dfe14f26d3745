import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// The app's page stack with its horizontal push: the new page slides in from the right while
// the page below moves a third of the width to the left; popping reverses both. The reverse
// curves, mirrored into the pop transitions' own time, are the forward curves.
StackView {
    id: stack

    pushEnter: Transition {
        XAnimator {
            from: stack.width
            to: 0
            duration: AnimationSettings.pageDuration
            easing.type: Easing.BezierSpline
            easing.bezierCurve: AnimationSettings.pageEnter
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
    }
}
