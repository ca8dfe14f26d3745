pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// Wraps the router's page: reports the view size after every layout, renews the app's text
// metrics at every text-scale change and hands the page the adjusted top inset.
Item {
    id: frame

    default property alias content: holder.data
    // The window's top inset as the platform gives it (title bar, notch).
    property real topInset: 0
    readonly property real effectiveTopInset: LayoutState.frameTopInset(topInset, height)

    function reportSize() {
        LayoutState.setViewSize(width, height);
    }

    onWidthChanged: Qt.callLater(frame.reportSize) // qmllint disable type
    onHeightChanged: Qt.callLater(frame.reportSize) // qmllint disable type
    Component.onCompleted: {
        LayoutState.frameBuilt(Theme.textScale);
        Qt.callLater(frame.reportSize); // qmllint disable type
    }

    Connections {
        target: Theme
        function onTextScaleChanged() { LayoutState.frameBuilt(Theme.textScale) }
        function onInputsChanged() { LayoutState.frameBuilt(Theme.textScale) }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
