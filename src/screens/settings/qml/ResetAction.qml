pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// The Reset action of a settings page's title bar: a replay icon with the tooltip Reset.
IconAction {
    id: action

    objectName: "resetAction"
    glyph: "replay"
    ToolTip.visible: action.hovered
    ToolTip.text: L10n.texts.reset
    ToolTip.delay: 500
}
