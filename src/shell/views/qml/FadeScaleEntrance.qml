pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// Shows its children through an entrance driven by `value` (0 to 1): opaque from 0.3 on,
// growing from 70 % to full size along the decelerating curve.
Item {
    property real value: 1
    default property alias content: holder.data

    objectName: "fadeScaleEntrance"
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height
    opacity: ViewMotion.entranceOpacity(value)
    scale: ViewMotion.entranceScale(value)

    Item {
        id: holder
        anchors.fill: parent
    }
}
