pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// A row that opens its page with a container transform: the row's card grows into the page
// over 300 ms, the page fading in from 20 % to 40 % of the way. The page is pushed on the
// nearest navigator (a Navigator around the row, else the window). While the page is open
// the row is hidden but kept alive, so its state survives.
Item {
    id: view

    // Built once and kept; the built item may call view.open().
    property Component closedBuilder
    // Built on every opening; the built item may call view.close().
    property Component openBuilder
    property bool tappable: true
    property int duration: 300
    // The ContainerTransitionType member; only "fade" exists.
    property string transitionType: "fade"
    // The hideable wrapper: hidden while the page covers the row; a placeholder size shows an
    // empty box of that size instead of the row.
    readonly property bool closedVisible: route === null
    property size placeholderSize: Qt.size(-1, -1)
    readonly property bool isOpen: route !== null
    property Item route: null
    readonly property Item closedItem: closed.item

    signal opened()
    signal closed()

    objectName: "containerTransformView"
    implicitWidth: placeholderSize.width >= 0 ? placeholderSize.width : closed.implicitWidth
    implicitHeight: placeholderSize.height >= 0 ? placeholderSize.height : closed.implicitHeight

    function navigatorFor(item) {
        for (let at = item.parent; at; at = at.parent) {
            if (at.navigator === true)
                return at
        }
        return item.Window.window ? item.Window.window.contentItem : null
    }

    function open() {
        if (view.route)
            return
        const host = view.navigatorFor(view)
        if (!host)
            return
        const from = view.mapToItem(host, 0, 0)
        view.route = routeComponent.createObject(host, {
            fromRect: Qt.rect(from.x, from.y, view.width, view.height),
            containerColor: Theme.surface
        })
        view.opened()
    }

    function close() {
        if (view.route)
            view.route.leave() // qmllint disable type
    }

    ComponentHost {
        id: closed
        objectName: "containerClosedView"
        anchors.fill: parent
        fill: true
        sourceComponent: view.closedBuilder
        visible: view.placeholderSize.width < 0
        TapHandler {
            enabled: view.tappable && !view.route
            onTapped: view.open()
        }
    }

    Component {
        id: routeComponent

        FocusScope {
            id: route

            property rect fromRect
            property color containerColor
            property real progress: 0
            property bool leaving: false

            objectName: "containerRoute"
            anchors.fill: parent
            z: 1000
            focus: true
            Keys.onEscapePressed: route.leave()
            Keys.onBackPressed: route.leave()

            function leave() {
                if (route.leaving)
                    return
                route.leaving = true
                grow.stop()
                shrink.from = route.progress
                shrink.start()
            }

            Component.onCompleted: {
                route.forceActiveFocus()
                grow.start()
            }

            NumberAnimation {
                id: grow
                target: route
                property: "progress"
                from: 0
                to: 1
                duration: view.duration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: AnimationSettings.pageEnter
            }
            NumberAnimation {
                id: shrink
                target: route
                property: "progress"
                to: 0
                duration: view.duration
                easing.type: Easing.BezierSpline
                easing.bezierCurve: AnimationSettings.pageEnter
                onFinished: {
                    view.route = null
                    view.closed()
                    route.destroy()
                }
            }

            // The scrim and a barrier that keeps presses from the page below.
            Rectangle {
                anchors.fill: parent
                color: Qt.rgba(0, 0, 0, 0.32 * route.progress)
                MouseArea { anchors.fill: parent; hoverEnabled: true }
            }

            Rectangle {
                id: container
                x: route.fromRect.x * (1 - route.progress)
                y: route.fromRect.y * (1 - route.progress)
                width: route.fromRect.width + (route.width - route.fromRect.width) * route.progress
                height: route.fromRect.height + (route.height - route.fromRect.height) * route.progress
                radius: 12 * (1 - route.progress)
                color: route.containerColor
                clip: true
                antialiasing: true

                // The row's look, which hides the row itself, fades out over the first fifth.
                ShaderEffectSource {
                    width: route.fromRect.width
                    height: route.fromRect.height
                    sourceItem: closed
                    hideSource: true
                    opacity: 1 - Math.min(1, route.progress / 0.2)
                }
                ComponentHost {
                    id: page
                    objectName: "containerOpenView"
                    width: route.width
                    height: route.height
                    fill: true
                    sourceComponent: view.openBuilder
                    opacity: ViewMotion.openContentOpacity(route.progress)
                }
            }
        }
    }
}
