pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell

// One row of an editor: a card that edits its entry when tapped, holds the entry's views and a
// delete button, and is the drag handle of its own reorder. A drop asks the list for the index
// under the card's centre, which is the entry's place once it has been taken out.
Item {
    id: row

    required property int index
    required property ListView list
    property Component leading: null
    property Component titleView: null
    property Component subtitleView: null
    property var entry
    // Scale of the lifted card (the map editor lifts it by 2 %).
    property real liftScale: 1.0

    signal edit()
    signal remove()
    signal moved(int from, int to)

    width: list.width
    height: card.implicitHeight + 8

    CommonCard {
        id: card
        objectName: "editorCard"
        width: parent.width - 32
        x: 16
        y: 4
        z: drag.active ? 10 : 0
        radius: 12
        implicitHeight: Math.max(56, content.implicitHeight + 16)
        scale: drag.active ? row.liftScale : 1.0
        Behavior on scale {
            NumberAnimation { duration: 150; easing.type: Easing.BezierSpline
                              easing.bezierCurve: [0.42, 0, 0.58, 1, 1, 1] }
        }
        onClicked: row.edit()

        Row {
            id: content
            x: 16
            width: parent.width - 32
            anchors.verticalCenter: parent.verticalCenter
            spacing: 16
            Loader {
                id: lead
                anchors.verticalCenter: parent.verticalCenter
                active: row.leading !== null
                sourceComponent: row.leading
                onLoaded: item.entry = Qt.binding(() => row.entry)
            }
            Column {
                anchors.verticalCenter: parent.verticalCenter
                width: content.width - (lead.active ? lead.width + 16 : 0) - deleteButton.width - 16
                Loader {
                    width: parent.width
                    sourceComponent: row.titleView
                    onLoaded: item.entry = Qt.binding(() => row.entry)
                }
                Loader {
                    width: parent.width
                    active: row.subtitleView !== null
                    sourceComponent: row.subtitleView
                    onLoaded: item.entry = Qt.binding(() => row.entry)
                }
            }
            IconAction {
                id: deleteButton
                objectName: "editorDelete"
                anchors.verticalCenter: parent.verticalCenter
                glyph: "delete_outline"
                onClicked: row.remove()
            }
        }

        DragHandler {
            id: drag
            target: card
            yAxis.enabled: true
            xAxis.enabled: false
            onActiveChanged: {
                if (active)
                    return;
                const centre = card.mapToItem(row.list.contentItem, card.width / 2, card.height / 2);
                let to = row.list.indexAt(row.list.width / 2, centre.y);
                if (to < 0)
                    to = centre.y < 0 ? 0 : row.list.count - 1;
                card.y = 4;
                if (to !== row.index)
                    row.moved(row.index, to);
            }
        }
    }
}
