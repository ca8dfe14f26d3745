pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// The round check laid over a selected card.
Rectangle {
    objectName: "selectionMark"
    implicitWidth: 24
    implicitHeight: 24
    radius: width / 2
    color: Theme.inversePrimary
    Behavior on color { ColorAnimation { duration: 200 } }

    Text {
        anchors.fill: parent
        anchors.margins: 4
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: "check"
        font.family: Theme.iconFontFamily
        font.pixelSize: 16
        color: Theme.primary
    }
}
