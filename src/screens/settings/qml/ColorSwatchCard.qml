pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Shapes
import Norvane.Shell

// A seed colour as a selectable card holding a circle of its scheme: primary over the upper
// half, secondary and tertiary in the lower quarters. Without a seed it shows the default
// scheme and a small colorize mark. A long press shrinks it while held.
CommonCard {
    id: swatch

    property var seed
    // The entry without a colour: the default scheme and the colorize mark.
    property bool none: false
    property bool deleting: false

    signal longPressed()
    signal deleteRequested()

    type: "plain"
    radius: 12
    padding: 8
    scale: hold.pressed ? 0.95 : 1
    Behavior on scale { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

    SeedScheme {
        id: scheme
        theme: Theme
        seedColor: swatch.seed
    }

    TapHandler {
        id: hold
        onLongPressed: swatch.longPressed()
    }

    Item {
        anchors.fill: parent
        Item {
            id: circle
            anchors.centerIn: parent
            width: Math.min(72, parent.width, parent.height)
            height: width
            Shape {
                readonly property real r: circle.width / 2
                anchors.fill: parent
                ShapePath {
                    strokeWidth: -1
                    fillColor: scheme.colors.primary
                    startX: 0; startY: circle.width / 2
                    PathArc {
                        x: circle.width; y: circle.width / 2
                        radiusX: circle.width / 2; radiusY: circle.width / 2
                    }
                }
                ShapePath {
                    strokeWidth: -1
                    fillColor: scheme.colors.secondary
                    startX: circle.width / 2; startY: circle.width / 2
                    PathLine { x: 0; y: circle.width / 2 }
                    PathArc {
                        x: circle.width / 2; y: circle.width
                        radiusX: circle.width / 2; radiusY: circle.width / 2
                        direction: PathArc.Counterclockwise
                    }
                }
                ShapePath {
                    strokeWidth: -1
                    fillColor: scheme.colors.tertiary
                    startX: circle.width / 2; startY: circle.width / 2
                    PathLine { x: circle.width / 2; y: circle.width }
                    PathArc {
                        x: circle.width; y: circle.width / 2
                        radiusX: circle.width / 2; radiusY: circle.width / 2
                        direction: PathArc.Counterclockwise
                    }
                }
            }
        }
        Text {
            objectName: "swatchMark"
            visible: swatch.none
            x: 4
            y: 4
            text: "colorize"
            font.family: Theme.iconFontFamily
            font.pixelSize: 20
            color: scheme.colors.onPrimary // it sits on the primary half
        }
        IconAction {
            objectName: "swatchDelete"
            visible: swatch.deleting
            anchors.centerIn: parent
            glyph: "delete"
            tint: Theme.onSecondaryContainer
            background: Rectangle {
                radius: 20
                color: Theme.secondaryContainer
            }
            onClicked: swatch.deleteRequested()
        }
    }
}
