pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// A section's icon and label, cut with an ellipsis (the whole label in a tooltip), and its
// actions at the end.
Item {
    id: header

    property string label
    property string icon
    property list<Item> actions
    readonly property real pad: ViewRules.sectionHeaderPadding(Theme.textScale)

    objectName: "sectionHeader"
    implicitWidth: pad * 2 + glyph.implicitWidth + 8 + label.implicitWidth + 8
                   + actionRow.implicitWidth
    implicitHeight: pad * 2 + Math.max(glyph.implicitHeight, label.implicitHeight,
                                       actionRow.implicitHeight)

    Text {
        id: glyph
        x: header.pad
        anchors.verticalCenter: parent.verticalCenter
        text: header.icon
        font.family: Theme.iconFontFamily
        font.pixelSize: 24
        color: Theme.onSurfaceVariant
    }
    // The label takes what the icon and the actions leave, and no more than it needs.
    OverflowTooltipText {
        id: label
        x: glyph.x + glyph.width + 8
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, Math.min(implicitWidth,
                                    actionRow.x - 8 - x))
        text: header.label
        font: Theme.titleSmall
        color: Theme.onSurfaceVariant
    }
    Row {
        id: actionRow
        x: header.width - header.pad - width
        anchors.verticalCenter: parent.verticalCenter
        children: header.actions // qmllint disable type
    }
}
