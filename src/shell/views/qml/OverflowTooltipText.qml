pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// One text; when the width it is given cuts it, a long press shows the whole text in a
// tooltip.
Item {
    id: view

    property string text
    property font font: Theme.bodyMedium
    property color color: Theme.onSurface
    property int maxLines: 1
    readonly property real neededWidth: ViewRules.textWidth(text, font)
    readonly property bool overflows: ViewRules.textOverflows(width, neededWidth)
    readonly property alias tooltip: tip

    objectName: "overflowTooltipText"
    implicitWidth: label.implicitWidth
    implicitHeight: label.implicitHeight

    Text {
        id: label
        width: view.width
        text: view.text
        font: view.font
        color: view.color
        maximumLineCount: view.maxLines
        wrapMode: view.maxLines === 1 ? Text.NoWrap : Text.Wrap
        elide: Text.ElideRight
    }
    TapHandler {
        enabled: view.overflows
        onLongPressed: tip.open()
    }
    ToolTip {
        id: tip
        objectName: "overflowTooltip"
        text: view.text
        timeout: 3000
    }
}
