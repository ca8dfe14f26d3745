pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// Swaps its content with the fade-through of Material motion over 300 ms: the old content
// fades out, then the new one fades in while growing to full size.
ContentSwitcher {
    objectName: "fadeThroughSwitcher"
    duration: 300
    // Out over the first 35 % of the switch; in over the rest, from 92 % of its size.
    opacityAt: (value, leaving) => leaving ? Math.max(0, (value - 0.65) / 0.35)
                                           : Math.max(0, (value - 0.35) / 0.65)
    scaleAt: (value, leaving) => leaving ? 1 : 0.92 + 0.08 * Math.max(0, (value - 0.35) / 0.65)
}
