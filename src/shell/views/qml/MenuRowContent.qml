pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// The line of a menu row: icon at 24, a gap of 16, the title taking the rest, what the row
// adds (each followed by 8), and the trailing icon at 20 in on-surface at 40 %.
Item {
    id: line

    property string icon
    property color iconColor
    property string title
    property color titleColor
    property string trailingIcon
    default property alias extras: extraRow.data

    implicitWidth: 24 + 16 + titleText.implicitWidth + extraRow.implicitWidth + trailing.implicitWidth
    implicitHeight: Math.max(24, titleText.implicitHeight, extraRow.implicitHeight)

    Text {
        id: glyph
        anchors.verticalCenter: parent.verticalCenter
        width: 24
        horizontalAlignment: Text.AlignHCenter
        text: line.icon
        font.family: Theme.iconFontFamily
        font.pixelSize: 24
        color: line.iconColor
    }
    Text {
        id: titleText
        objectName: "menuRowTitle"
        anchors.verticalCenter: parent.verticalCenter
        x: glyph.width + 16
        width: Math.max(0, line.width - x - extraRow.width - trailing.width)
        text: line.title
        elide: Text.ElideRight
        font: Theme.bodyLarge
        color: line.titleColor
    }
    Row {
        id: extraRow
        anchors.right: trailing.left
        anchors.verticalCenter: parent.verticalCenter
        rightPadding: visibleChildren.length > 0 ? 8 : 0
        spacing: 8
    }
    Text {
        id: trailing
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        text: line.trailingIcon !== "" ? line.trailingIcon : "chevron_right"
        font.family: Theme.iconFontFamily
        font.pixelSize: 20
        color: Qt.rgba(Theme.onSurface.r, Theme.onSurface.g, Theme.onSurface.b, 0.4)
    }
}
