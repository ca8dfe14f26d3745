pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import Norvane.Shell

// Wraps a button (its child) and shows `popup` next to it: open(offset) anchors the popup at
// the button's top start corner moved by the offset, and the popup follows the button while it
// is open. A choice, a tap outside or the back key closes it.
Item {
    id: anchored

    property Component popup
    default property alias target: holder.data
    // The window's view padding on the right and at the top (0 without system insets).
    property real viewPaddingRight: 0
    property real viewPaddingTop: 0
    readonly property bool isOpen: route.opened || route.visible
    // The anchor in the overlay's coordinates.
    property point anchor: Qt.point(0, 0)
    property point offset: Qt.point(0, 0)
    readonly property alias route: route

    objectName: "anchoredPopup"
    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    function measure() {
        const overlay = route.parent
        if (!overlay || anchored.width <= 0 && anchored.height <= 0)
            return
        const at = anchored.mapToItem(overlay, anchored.viewPaddingRight, anchored.viewPaddingTop)
        const moved = Qt.point(at.x + anchored.offset.x, at.y + anchored.offset.y)
        if (moved.x !== anchored.anchor.x || moved.y !== anchored.anchor.y)
            anchored.anchor = moved
    }

    function open(offset) {
        anchored.offset = offset ?? Qt.point(0, 0)
        anchored.measure()
        route.label = ViewRules.uniqueLabel()
        route.open()
    }

    function close() { route.close() }

    Item {
        id: holder
        anchors.fill: parent
    }

    // While open, every frame re-measures, so that the popup follows its button.
    Connections {
        target: anchored.Window.window
        enabled: anchored.isOpen
        function onFrameSwapped() { anchored.measure() }
        function onWidthChanged() { Qt.callLater(anchored.measure) } // qmllint disable type
        function onHeightChanged() { Qt.callLater(anchored.measure) } // qmllint disable type
    }

    Popup {
        id: route

        property string label

        objectName: "anchoredPopupRoute"
        parent: T.Overlay.overlay
        modal: true
        dim: false
        padding: 0
        focus: true
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
        background: null
        readonly property point place: parent
            ? ViewRules.anchoredPopupPosition(anchored.anchor,
                                              Qt.size(implicitWidth, implicitHeight),
                                              Qt.size(parent.width, parent.height), 8)
            : Qt.point(0, 0)
        x: place.x
        y: place.y

        enter: Transition {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 150 }
            NumberAnimation { property: "scale"; from: 0.9; to: 1; duration: 150; easing.type: Easing.OutCubic }
        }
        exit: Transition {
            NumberAnimation { property: "opacity"; from: 1; to: 0; duration: 100 }
        }

        contentItem: ComponentHost {
            sourceComponent: anchored.popup
            active: route.visible
            onItemChanged: if (item && item.popupRoute !== undefined) item.popupRoute = route // qmllint disable type
        }
    }
}
