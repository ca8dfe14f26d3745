pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Qt5Compat.GraphicalEffects
import Norvane.Shell

// One route pushed by Dialogs: the caller's content over the barrier, as a centred dialog that
// fades and grows in, a side sheet that slides in from the right edge, a bottom sheet that
// rises from the bottom edge as high as its content wants, or a page over the whole window. It closes when its route ends and ends its route when it closes.
Popup {
    id: view

    required property DialogRoute route
    required property Component content
    property var contentProperties: ({})
    // What the barrier blurs: the view below the window's overlay.
    property Item backdrop
    property real sheetMaxWidth: 360
    property bool blur: true
    property bool mobile: false
    // "fade": the container fade of a row opening its page (300 ms, the page shows from 20 %
    // to 40 % of it).
    property string transition: ""
    readonly property bool fades: kind === "page" && transition === "fade"
    property Item contentView: null

    readonly property string kind: route.kind
    readonly property real hostWidth: parent ? parent.width : 0
    readonly property real hostHeight: parent ? parent.height : 0
    readonly property bool slides: kind === "sideSheet" || (kind === "page" && mobile && !fades)
    readonly property bool rises: kind === "bottomSheet"
    readonly property bool blurred: kind === "dialog" || (kind === "sideSheet" && blur)

    objectName: "dialogRoute"
    modal: true
    focus: true
    padding: 0
    // The side sheet's panel: square corners in the sheet colour.
    background: Rectangle {
        objectName: "sideSheet"
        visible: view.kind === "sideSheet"
        color: Theme.surfaceContainerLow
    }
    // A route opened as not dismissible ends only by its own answer: no barrier tap, no Escape.
    closePolicy: route.dismissible ? Popup.CloseOnEscape | Popup.CloseOnPressOutside
                                   : Popup.NoAutoClose

    width: kind === "dialog" ? implicitWidth
         : kind === "sideSheet" ? SheetRules.sideSheetWidth(hostWidth, sheetMaxWidth)
         : hostWidth
    height: kind === "dialog" ? implicitHeight
          : rises ? SheetRules.bottomSheetHeight(hostHeight, implicitHeight)
          : hostHeight
    x: kind === "dialog" ? Math.round((hostWidth - width) / 2)
     : kind === "sideSheet" ? hostWidth - width : 0
    y: kind === "dialog" ? Math.round((hostHeight - height) / 2)
     : rises ? hostHeight - height : 0
    clip: kind !== "dialog"

    contentItem: Item { // qmllint disable deferred-property-id
        id: holder
        objectName: "routeContent"
        implicitWidth: view.contentView ? view.contentView.implicitWidth : 0
        implicitHeight: view.contentView ? view.contentView.implicitHeight : 0
        // Sheets and pages slide by this, so the geometry bindings stay.
        transform: Translate { id: slide }
    }

    Component.onCompleted: {
        const made = view.content.createObject(holder, view.contentProperties);
        if (!made) {
            console.warn("route content could not be created:", view.content.errorString());
            view.route.dismiss();
            return;
        }
        if ("route" in made)
            made.route = view.route;
        if (view.kind !== "dialog")
            made.anchors.fill = holder;
        view.contentView = made;
    }

    onClosed: if (!route.ended) route.dismiss()

    Connections {
        target: view.route
        function onFinished() { view.close() }
    }

    T.Overlay.modal: Item {
        objectName: "routeBarrier"
        Accessible.role: Accessible.Button
        Accessible.name: "Dismiss"
        ShaderEffectSource {
            id: shot
            anchors.fill: parent
            sourceItem: view.blurred ? view.backdrop : null
            visible: false
        }
        GaussianBlur {
            objectName: "routeBlur"
            anchors.fill: parent
            visible: view.blurred && view.backdrop !== null
            source: shot
            // sigma 5: three deviations each way.
            deviation: 5
            radius: 15
            samples: 31
        }
        Rectangle {
            anchors.fill: parent
            // black at alpha 97 of 255
            color: view.kind === "page" ? "transparent" : Qt.rgba(0, 0, 0, 97 / 255)
        }
    }

    enter: Transition {
        ParallelAnimation {
            SequentialAnimation {
                PropertyAction { property: "opacity"; value: view.slides ? 1 : 0 }
                PauseAnimation { duration: view.fades ? 60 : 0 }
                NumberAnimation {
                    property: "opacity"; from: view.slides ? 1 : 0; to: 1
                    duration: view.slides ? 0 : view.fades ? 60 : 150
                    easing.type: view.fades ? Easing.Linear : Easing.OutCubic
                }
                PauseAnimation { duration: view.fades ? 180 : 0 }
            }
            NumberAnimation {
                property: "scale"; from: view.kind === "dialog" ? 0.8 : 1; to: 1
                duration: view.kind === "dialog" ? 150 : 0
                easing.type: Easing.OutCubic
            }
            NumberAnimation {
                target: slide; property: "x"
                from: view.slides ? view.width : 0; to: 0
                duration: view.slides ? 250 : 0
                // Fast start, slow settle.
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0, 0, 0, 1, 1, 1]
            }
            NumberAnimation {
                target: slide; property: "y"
                from: view.rises ? view.height : 0; to: 0
                duration: view.rises ? 250 : 0
                easing.type: Easing.BezierSpline
                easing.bezierCurve: [0, 0, 0, 1, 1, 1]
            }
        }
    }
    exit: Transition {
        ParallelAnimation {
            NumberAnimation {
                property: "opacity"; from: 1; to: 0
                duration: view.kind === "dialog" ? 75 : view.fades ? 300
                        : view.kind === "page" && !view.mobile ? 150 : 0
            }
            NumberAnimation {
                target: slide; property: "x"; to: view.slides ? view.width : 0
                duration: view.slides ? 200 : 0
                easing.type: Easing.InCubic
            }
            NumberAnimation {
                target: slide; property: "y"; to: view.rises ? view.height : 0
                duration: view.rises ? 200 : 0
                easing.type: Easing.InCubic
            }
        }
    }
}
