pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// Swaps its content when `content` or `contentKey` changes: the old one leaves while the new
// one enters, each drawn through the switcher's own opacity, scale and rotation of its
// animation value. The switchers of the app configure it.
Item {
    id: switcher

    property Component content
    property var contentKey
    property int duration: 300
    property int alignment: Qt.AlignCenter
    property var inCurve: [0, 0, 1, 1, 1, 1]
    property var outCurve: [0, 0, 1, 1, 1, 1]
    // (value, leaving) -> number
    property var opacityAt: (value, leaving) => 1
    property var scaleAt: (value, leaving) => 1
    property var turnsAt: (value, leaving) => 1
    property Item current: null

    implicitWidth: current ? current.implicitWidth : 0
    implicitHeight: current ? current.implicitHeight : 0

    function swap() {
        if (switcher.current)
            switcher.current.leave() // qmllint disable type
        switcher.current = switcher.content ? slot.createObject(switcher) : null
    }
    onContentChanged: Qt.callLater(switcher.swap) // qmllint disable type
    onContentKeyChanged: Qt.callLater(switcher.swap) // qmllint disable type
    Component.onCompleted: {
        // The first content shows at once.
        switcher.swap()
        if (switcher.current)
            switcher.current.settle() // qmllint disable type
    }

    Component {
        id: slot

        Item {
            id: each

            property real value: 0
            property bool leaving: false

            objectName: "switcherSlot"
            // The content keeps its own size.
            implicitWidth: loader.width
            implicitHeight: loader.height
            width: implicitWidth
            height: implicitHeight
            x: switcher.alignment & Qt.AlignLeft ? 0
             : switcher.alignment & Qt.AlignRight ? switcher.width - width
             : (switcher.width - width) / 2
            y: switcher.alignment & Qt.AlignTop ? 0
             : switcher.alignment & Qt.AlignBottom ? switcher.height - height
             : (switcher.height - height) / 2
            opacity: switcher.opacityAt(value, leaving) // qmllint disable type
            scale: switcher.scaleAt(value, leaving) // qmllint disable type
            rotation: 360 * switcher.turnsAt(value, leaving) // qmllint disable type

            function leave() {
                each.leaving = true
                enter.stop()
                exit.from = each.value
                exit.start()
            }
            function settle() {
                enter.stop()
                each.value = 1
            }

            ComponentHost {
                id: loader
                sourceComponent: switcher.content
            }
            NumberAnimation {
                id: enter
                target: each
                property: "value"
                from: 0
                to: 1
                duration: switcher.duration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: switcher.inCurve
                running: true
            }
            NumberAnimation {
                id: exit
                target: each
                property: "value"
                to: 0
                duration: switcher.duration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: switcher.outCurve
                onFinished: each.destroy()
            }
        }
    }
}
