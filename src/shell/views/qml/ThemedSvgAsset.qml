pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// An illustration of the bundle drawn at 200 × 200 with its placeholder colours replaced by
// the current scheme's; the error icon when it cannot be read.
Item {
    id: asset

    property string path

    objectName: "themedSvgAsset"
    implicitWidth: 200
    implicitHeight: 200

    PictureView {
        id: picture
        anchors.fill: parent
        vector: true
        file: PictureRules.assetFile(asset.path)
        replacements: PictureRules.illustrationPlaceholders().map(each => [each.text, Theme[each.role]]) // qmllint disable type
    }
    Text {
        visible: picture.status === PictureView.Error
        anchors.centerIn: parent
        text: "error"
        font.family: Theme.iconFontFamily
        font.pixelSize: 48
        color: Theme.error
    }
}
