pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// The expand arrow: half a turn over 200 ms, pointing up while `expanded`.
Text {
    id: arrow

    property bool expanded: false
    property real value: expanded ? 1 : 0

    objectName: "expandArrow"
    text: "expand_more"
    font.family: Theme.iconFontFamily
    font.pixelSize: 24
    color: Theme.onSurfaceVariant
    rotation: 360 * ViewMotion.expandTurns(value)

    Behavior on value {
        NumberAnimation { objectName: "expandArrowAnimation"; duration: 200 }
    }
}
