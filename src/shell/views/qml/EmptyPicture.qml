pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// An empty-state illustration on a rounded star of a theme colour: "log", "proxy" or "data".
Item {
    id: picture

    property string kind: "data"
    readonly property var shape: ({
        log: { asset: "assets/images/empty/log.svg", color: Theme.primaryContainer,
               points: 5, inner: 0.8, point: 0.7, valley: 0.1, rotation: 0, squash: 0.5 },
        proxy: { asset: "assets/images/empty/proxy.svg", color: Theme.secondaryContainer,
                 points: 12, inner: 0.8, point: 0.5, valley: 0.4, rotation: 0, squash: 0.6 },
        data: { asset: "assets/images/empty/data.svg", color: Theme.secondaryContainer,
                points: 3, inner: 1.0, point: 0.3, valley: 0.5, rotation: 0, squash: 0.2 }
    })[kind] ?? null

    objectName: "emptyPicture"
    implicitWidth: 200
    implicitHeight: 200

    StarShape {
        anchors.fill: parent
        visible: picture.shape !== null
        color: picture.shape ? picture.shape.color : "transparent"
        points: picture.shape ? picture.shape.points : 5
        innerRadiusRatio: picture.shape ? picture.shape.inner : 0
        pointRounding: picture.shape ? picture.shape.point : 0
        valleyRounding: picture.shape ? picture.shape.valley : 0
        starRotation: picture.shape ? picture.shape.rotation : 0
        squash: picture.shape ? picture.shape.squash : 0
    }
    ThemedSvgAsset {
        anchors.fill: parent
        path: picture.shape ? picture.shape.asset : ""
    }
}
