pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// What a list shows when it has nothing: a picture above a short text, centred across and a
// quarter of the way from the middle to the top.
Item {
    id: empty

    property string label
    property Component picture: null

    objectName: "emptyView"

    Column {
        id: column
        x: Math.round((empty.width - width) / 2)
        y: Math.round((empty.height - height) / 2 * 0.75)
        width: Math.min(implicitWidth, empty.width)
        spacing: 16
        ComponentHost {
            anchors.horizontalCenter: parent.horizontalCenter
            sourceComponent: empty.picture
        }
        Text {
            objectName: "emptyLabel"
            width: Math.min(implicitWidth, empty.width)
            anchors.horizontalCenter: parent.horizontalCenter
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: empty.label
            font: ViewRules.withWeight(Theme.titleMedium, 700)
            color: CardStyle.withAlpha(Theme.onSurface, 204)
        }
    }
}
