pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// The tab layout: a strip of the groups over the grid of the current group's cards.
Item {
    id: view

    property ProxiesPageState state: null
    readonly property alias grid: grid
    readonly property bool tabsOverflow: strip.contentWidth > view.width - 32

    objectName: "proxiesTabView"

    // The adjust button: the selected node's row into view.
    function locate() {
        const target = view.state.locateInTab(Math.max(0, grid.contentHeight + grid.topMargin
                                                      + grid.bottomMargin - grid.height));
        if (target < 0)
            return;
        scroller.to = target - grid.topMargin;
        scroller.restart();
    }

    NumberAnimation {
        id: scroller
        target: grid
        property: "contentY"
        duration: 300
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.42, 0.0, 1.0, 1.0, 1, 1]
    }

    EmptyView {
        anchors.fill: parent
        visible: view.state === null || view.state.tabNames.length === 0
        label: L10n.texts.nullTip(L10n.texts.proxies)
    }

    ListView {
        id: strip
        objectName: "tabStrip"
        visible: view.state !== null && view.state.tabNames.length > 0
        anchors.top: parent.top
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: view.tabsOverflow ? 32 : 16
        height: 44
        orientation: ListView.Horizontal
        clip: true
        spacing: 4
        boundsBehavior: Flickable.StopAtBounds
        model: view.state ? view.state.tabNames : []
        currentIndex: view.state ? view.state.currentTab : -1
        highlightMoveDuration: 300
        delegate: ItemDelegate {
            id: tab
            required property string modelData
            required property int index
            readonly property bool current: ListView.isCurrentItem
            objectName: "tab:" + modelData
            height: strip.height
            text: modelData
            font: Theme.titleSmall
            onClicked: view.state.selectTab(tab.index)
            contentItem: Text {
                text: tab.text
                font: tab.font
                color: tab.current ? Theme.primary : Theme.onSurfaceVariant
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                anchors.bottom: parent.bottom
                width: parent.width
                height: 3
                radius: 1.5
                color: tab.current ? Theme.primary : "transparent"
            }
        }
    }
    Rectangle {
        objectName: "groupListButton"
        visible: view.tabsOverflow
        anchors.right: parent.right
        anchors.top: strip.top
        width: 44
        height: strip.height
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 15 / 255) }
            GradientStop { position: 0.1; color: Theme.surface }
        }
        IconAction {
            anchors.centerIn: parent
            glyph: LayoutState.isMobileView ? "expand_more" : "chevron_right"
            onClicked: Dialogs.showSheet(Qt.createComponent("ProxyGroupSheet.qml"),
                                          { state: view.state }, { context: view })
        }
    }

    GridView {
        id: grid
        objectName: "proxiesGrid"
        visible: strip.visible
        anchors.top: strip.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        // Each cell carries the 8 after its card, so the right inset is 8 short of 16.
        anchors.leftMargin: 16
        anchors.rightMargin: 8
        topMargin: 16
        bottomMargin: 96
        clip: true
        reuseItems: true
        boundsBehavior: Flickable.StopAtBounds
        readonly property int columns: view.state ? view.state.columns : 2
        cellWidth: width / columns
        cellHeight: (view.state ? view.state.cardHeight : 100) + 8
        model: view.state ? view.state.tabCells : null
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
                state: view.state
                cell: ({ key: cellItem.key, group: cellItem.group, name: cellItem.name,
                         type: cellItem.type, desc: cellItem.desc, delay: cellItem.delay,
                         selected: cellItem.selected, marked: cellItem.marked,
                         showsDot: cellItem.showsDot })
            }
        }
    }
}
