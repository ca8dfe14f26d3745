pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// Its child on the surface colour, padded by the safe-area insets it is given (a top inset
// larger than half the view's height counts as 0).
Rectangle {
    id: box

    property real insetLeft: 0
    property real insetTop: 0
    property real insetRight: 0
    property real insetBottom: 0
    readonly property var padding: ViewRules.insetPadding(insetLeft, insetTop, insetRight,
                                                          insetBottom, height)
    default property alias content: holder.data

    objectName: "insetPadding"
    color: Theme.surface

    Item {
        id: holder
        objectName: "insetPaddingContent"
        anchors.fill: parent
        anchors.leftMargin: box.padding[0]
        anchors.topMargin: box.padding[1]
        anchors.rightMargin: box.padding[2]
        anchors.bottomMargin: box.padding[3]
    }
}
