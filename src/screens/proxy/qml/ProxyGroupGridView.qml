pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell
import Norvane.Screens.Proxy

// One page of the tab layout: the grid of one group's cards. Its scroll position is kept
// under the current profile's key for the group whenever the user leaves it, and put back
// when the page is made again (swiped back, the page reopened) and when the profile changes.
Item {
    id: page

    required property string name
    property ProxiesPageState state: null
    readonly property alias grid: grid
    // Set once the page is made: a key known before then is restored on completion.
    property bool ready: false
    readonly property real maxExtent: Math.max(0, grid.contentHeight + grid.topMargin
                                                   + grid.bottomMargin - grid.height)

    objectName: "tabPage:" + page.name

    // The adjust button: the selected node's row into view.
    function locate() {
        grid.forceLayout();
        const target = page.state.locateInTab(page.maxExtent);
        if (target < 0)
            return;
        scroller.to = target - grid.topMargin;
        scroller.restart();
    }

    function restore() {
        if (!page.ready)
            return;
        grid.forceLayout();
        grid.contentY = source.restoredOffset(page.maxExtent) - grid.topMargin;
    }

    function keep() {
        source.keepOffset(grid.contentY + grid.topMargin);
    }

    ProxyGroupGrid {
        id: source
        state: page.state
        group: page.name
        onStorageKeyChanged: page.restore()
    }

    NumberAnimation {
        id: scroller
        target: grid
        property: "contentY"
        duration: 300
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.42, 0.0, 1.0, 1.0, 1, 1]
        onFinished: page.keep()
    }

    GridView {
        id: grid
        objectName: "proxiesGrid"
        anchors.fill: parent
        // Each cell carries the 8 after its card, so the right inset is 8 short of 16.
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        topMargin: 16
        bottomMargin: 96
        clip: true
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        readonly property int columns: page.state ? page.state.columns : 2
        cellWidth: width / columns
        cellHeight: (page.state ? page.state.cardHeight : 100) + 8
        model: source.cells
        onMovementEnded: page.keep()
        delegate: Item {
            id: cellItem
            required property string key
            required property string group
            required property string name
            required property string type
            required property string desc
            required property var delay
            required property bool selected
            required property bool marked
            required property bool showsDot
            width: grid.cellWidth
            height: grid.cellHeight
            ProxyCard {
                width: parent.width - 8
                height: parent.height - 8
                state: page.state
                cell: ({ key: cellItem.key, group: cellItem.group, name: cellItem.name,
                         type: cellItem.type, desc: cellItem.desc, delay: cellItem.delay,
                         selected: cellItem.selected, marked: cellItem.marked,
                         showsDot: cellItem.showsDot })
            }
        }
    }

    Component.onCompleted: {
        page.ready = true;
        page.restore();
    }
}
