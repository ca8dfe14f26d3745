pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// Swaps its content with a pop: the new content spins the last fifth of a turn into place
// while it grows from nothing and turns opaque from 60 %, overshooting at the end.
ContentSwitcher {
    objectName: "popInSwitcher"
    duration: 300
    inCurve: ViewMotion.popIn
    outCurve: ViewMotion.popOut
    opacityAt: (value, leaving) => 0.6 + 0.4 * value
    scaleAt: (value, leaving) => value
    turnsAt: (value, leaving) => 0.8 + 0.2 * value
}
