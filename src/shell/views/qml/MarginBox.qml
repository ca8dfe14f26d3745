pragma ComponentBehavior: Bound
import QtQuick

// Its child with an empty margin of 16 on all sides.
Item {
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width + 32
    implicitHeight: holder.childrenRect.height + 32

    Item {
        id: holder
        anchors.fill: parent
        anchors.margins: 16
    }
}
