pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// The list layout: every group's header, and the rows of cards of the unfolded ones, each item
// at the extent the page state gives; the header of the group at the top stays pinned.
Item {
    id: view

    property ProxiesPageState state: null
    readonly property alias list: list

    objectName: "proxiesListView"

    function scrollOffset() { return list.contentY + list.topMargin }
    function maxExtent() { return Math.max(0, list.contentHeight + list.topMargin + list.bottomMargin - list.height) }
    function jumpTo(offset) { list.contentY = offset - list.topMargin }

    function fold(group) {
        const target = view.state.revealTarget(group, view.scrollOffset(), list.height,
                                               view.maxExtent());
        if (target >= 0)
            view.jumpTo(target);
        view.state.toggleFold(group);
        afterFold.restart();
    }
    function locate(group) {
        scroller.to = view.state.locateInList(group, view.maxExtent()) - list.topMargin;
        scroller.restart();
    }

    // After the frame that shows the fold.
    Timer {
        id: afterFold
        interval: 0
        onTriggered: {
            tracker.scrollOffset = view.scrollOffset();
            tracker.recompute();
        }
    }

    NumberAnimation {
        id: scroller
        target: list
        property: "contentY"
        duration: 300
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.42, 0.0, 1.0, 1.0, 1, 1]
    }

    EmptyView {
        anchors.fill: parent
        visible: list.count === 0
        label: L10n.texts.nullTip(L10n.texts.proxies)
    }

    ListView {
        id: list
        objectName: "proxiesList"
        anchors.fill: parent
        topMargin: 16
        bottomMargin: 16
        leftMargin: 16
        rightMargin: 16
        clip: true
        reuseItems: true
        cacheBuffer: 200
        boundsBehavior: Flickable.StopAtBounds
        model: view.state ? view.state.listRows : null
        onContentYChanged: tracker.scrollOffset = view.scrollOffset()

        delegate: Item {
            id: item
            required property string kind
            required property string group
            required property real extent
            required property string subtitle
            required property string icon
            required property bool unfolded
            required property var cells

            width: list.width - list.leftMargin - list.rightMargin
            height: item.extent

            ProxiesListHeader {
                visible: item.kind === "header"
                anchors.fill: parent
                state: view.state
                group: item.group
                subtitle: item.subtitle
                icon: item.icon
                unfolded: item.unfolded
                onFold: view.fold(item.group)
                onLocate: view.locate(item.group)
            }
            Row {
                id: cardRow
                objectName: "cardRow"
                visible: item.kind === "row"
                anchors.fill: parent
                spacing: 8
                readonly property int columns: view.state ? view.state.columns : 2
                readonly property real share: (width - spacing * (columns - 1)) / columns
                // One slot per column, kept when the row's delegate is reused.
                Repeater {
                    model: cardRow.columns
                    ProxyCard {
                        required property int index
                        readonly property var slot: item.kind === "row" && index < item.cells.length
                                                    ? item.cells[index] : null
                        visible: slot !== null
                        width: cardRow.share
                        height: item.extent
                        cell: slot ?? ({})
                        state: view.state
                    }
                }
            }
        }
    }

    StickyHeaderTracker {
        id: tracker
        groupOffsets: view.state ? view.state.headerOffsets : []
        listItemHeight: view.state ? view.state.headerHeight : 0
    }

    // The pinned copy of the header at the top.
    Rectangle {
        objectName: "pinnedHeader"
        readonly property var row: view.state && tracker.hasPosition && tracker.index >= 0
                                   ? view.state.headerRow(tracker.index) : null
        visible: row !== null && row.group !== undefined && list.count > 0
        width: parent.width
        height: view.state ? view.state.headerHeight + 16 + 8 : 0
        y: -tracker.offset
        color: Theme.surface
        ProxiesListHeader {
            x: 16
            y: 16
            width: parent.width - 32
            height: view.state ? view.state.headerHeight : 0
            state: view.state
            group: parent.row ? parent.row.group : ""
            subtitle: parent.row ? parent.row.subtitle : ""
            icon: parent.row ? parent.row.icon : ""
            unfolded: parent.row ? parent.row.unfolded : false
            onFold: view.fold(group)
            onLocate: view.locate(group)
        }
    }
}
