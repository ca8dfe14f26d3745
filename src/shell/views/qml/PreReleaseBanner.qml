pragma ComponentBehavior: Bound
import QtQuick

// Its child as it is: this build is never a pre-release, so no corner banner is drawn.
Item {
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    Item {
        id: holder
        anchors.fill: parent
    }
}
