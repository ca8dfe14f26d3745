pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// A picture from a local file: as SVG when the path ends with ".svg" (as written), else as a
// raster image; `fallback` when it cannot be shown. Until the file is there, an empty box.
Item {
    id: view

    property string path
    property Component fallback: null
    // The local file; by default fetched for the path through the app's image cache.
    property string file: source.file
    // The fetch gave nothing (the fallback shows).
    property bool failed: source.failed
    // The path may name a local file (only for paths the owner made itself).
    property alias localFiles: source.localFiles

    objectName: "filePictureView"
    implicitWidth: 0
    implicitHeight: 0

    CachedFile {
        id: source
        address: view.path
    }

    PictureView {
        id: picture
        objectName: "filePicture"
        anchors.fill: parent
        visible: status === PictureView.Ready
        file: view.file
        vector: view.path.endsWith(".svg")
    }
    ComponentHost {
        objectName: "filePictureFallback"
        anchors.fill: parent
        fill: true
        active: view.failed || picture.status === PictureView.Error
        sourceComponent: view.fallback
    }
}
