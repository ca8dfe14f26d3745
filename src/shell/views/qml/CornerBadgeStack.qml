pragma ComponentBehavior: Bound
import QtQuick

// Its child centred, and `badge` pinned to the bottom right corner.
Item {
    id: stack

    default property alias content: holder.data
    property alias badge: badgeHolder.data

    objectName: "cornerBadgeStack"
    clip: true
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        width: childrenRect.width
        height: childrenRect.height
        anchors.centerIn: parent
    }
    Item {
        id: badgeHolder
        width: childrenRect.width
        height: childrenRect.height
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }
}
