pragma ComponentBehavior: Bound
import QtQuick

// A transparent surface for content whose press effects must show: padded 16 left and right,
// with a margin of 8 above and below.
Item {
    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width + 32
    implicitHeight: holder.childrenRect.height + 16

    Item {
        id: holder
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 8
        anchors.bottomMargin: 8
    }
}
