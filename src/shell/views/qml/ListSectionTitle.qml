pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// The title row of a settings-style list section, with its actions (by default a gap of 8).
Item {
    id: row

    property string title
    property list<Item> actions

    objectName: "listSectionTitle"
    implicitWidth: 16 + label.implicitWidth + actionRow.implicitWidth + 8
    implicitHeight: 24 + Math.max(label.implicitHeight, actionRow.implicitHeight) + 8

    Text {
        id: label
        x: 16
        y: 24
        width: Math.max(0, row.width - 16 - 8 - actionRow.width)
        text: row.title
        elide: Text.ElideRight
        font: ViewRules.withWeight(Theme.labelLarge, 600)
        color: CardStyle.withAlpha(Theme.onSurfaceVariant, 204)
    }
    Row {
        id: actionRow
        anchors.right: parent.right
        anchors.rightMargin: 8
        anchors.verticalCenter: label.verticalCenter
        children: row.actions.length > 0 ? row.actions : [gap]
        Item { id: gap; width: 8; height: 1 }
    }
}
