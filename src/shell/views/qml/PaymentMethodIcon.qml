pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// A payment method's icon from its address, 32 × 32: vector when the address names an SVG
// file or type, raster otherwise; the generic payment icon without an address or when a raster
// fails. Nothing shows while it loads.
Item {
    id: icon

    property string iconAddress
    readonly property bool vector: PictureRules.isVectorAddress(iconAddress)
    readonly property bool fromMemory: PictureRules.isDataAddress(iconAddress)
    readonly property bool loaded: picture.status === PictureView.Ready
    readonly property bool showsGeneric: iconAddress === ""
        || (!vector && (picture.status === PictureView.Error || (!fromMemory && source.failed)))

    objectName: "paymentMethodIcon"
    implicitWidth: loaded || showsGeneric ? 32 : 0
    implicitHeight: loaded || showsGeneric ? 32 : 0

    CachedFile {
        id: source
        address: icon.iconAddress !== "" && !icon.fromMemory ? icon.iconAddress : ""
    }
    PictureView {
        id: picture
        objectName: "paymentPicture"
        width: 32
        height: 32
        visible: icon.loaded
        vector: icon.vector
        dataAddress: icon.fromMemory ? icon.iconAddress : ""
        file: icon.fromMemory ? "" : source.file
    }
    Text {
        objectName: "paymentGenericIcon"
        visible: icon.showsGeneric
        width: 32
        height: 32
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        text: "payment"
        font.family: Theme.iconFontFamily
        font.pixelSize: 32
        color: Theme.onSurfaceVariant
    }
}
