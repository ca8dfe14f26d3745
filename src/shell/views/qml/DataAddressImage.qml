import QtQuick
import Norvane.Shell

// A square picture from a base64 data address, shown from memory; from a file or network
// address otherwise; the fallback icon when there is nothing to show.
Item {
    id: image

    property string source
    property real size: 24
    readonly property bool fromMemory: PictureRules.isDataAddress(source)

    objectName: "dataAddressImage"
    implicitWidth: size
    implicitHeight: size

    // Not bound: Qt 6.4's Loader cannot create bound components, so qmllint cannot check the
    // ids of this file that the Components below reach.
    // qmllint disable unqualified
    Component {
        id: fallbackIcon
        Text {
            objectName: "dataAddressFallback"
            width: image.size
            height: image.size
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            text: "broken_image"
            font.family: Theme.iconFontFamily
            font.pixelSize: image.size
            color: Theme.onSurfaceVariant
        }
    }
    // qmllint enable unqualified

    Loader {
        anchors.fill: parent
        active: image.source === ""
        sourceComponent: fallbackIcon
    }
    PictureView {
        id: memory
        objectName: "dataAddressPicture"
        anchors.fill: parent
        visible: image.fromMemory && status === PictureView.Ready
        dataAddress: image.fromMemory ? image.source : ""
    }
    Loader {
        anchors.fill: parent
        active: image.fromMemory && memory.status === PictureView.Error
        sourceComponent: fallbackIcon
    }
    FilePictureView {
        anchors.fill: parent
        visible: image.source !== "" && !image.fromMemory
        path: visible ? image.source : ""
        fallback: fallbackIcon
    }
}
