pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// The tab layout: a strip of the groups over a page per group, each the grid of that group's
// cards. A tap on a tab moves to its page; a swipe that settles on a page makes its tab the
// current one; both go through the page state, which keeps the profile's current group.
Item {
    id: view

    property ProxiesPageState state: null
    readonly property bool tabsOverflow: strip.contentWidth > view.width - 32

    objectName: "proxiesTabView"

    // The adjust button: the selected node's row of the current group's page into view.
    function locate() {
        if (!view.state)
            return;
        const index = view.state.currentGroupTab();
        const page = index < 0 ? null : pages.itemAtIndex(index) as ProxyGroupGridView;
        if (page)
            page.locate();
    }

    // The current tab's page into view, sliding when asked.
    function showCurrent(animated) {
        if (!view.state || view.state.currentTab < 0 || pages.width <= 0)
            return;
        const target = pages.originX + view.state.currentTab * pages.width;
        pager.stop();
        if (!animated || pages.moving) {
            pages.positionViewAtIndex(view.state.currentTab, ListView.Beginning);
            return;
        }
        pager.to = target;
        pager.start();
    }

    // After the pages' model has taken its new rows in. The linter cannot type callLater, a
    // JavaScript function.
    function showCurrentLater() {
        Qt.callLater(view.showCurrent, false) // qmllint disable type
    }

    NumberAnimation {
        id: pager
        target: pages
        property: "contentX"
        duration: 300
        easing.type: Easing.BezierSpline
        easing.bezierCurve: [0.25, 0.1, 0.25, 1.0, 1, 1]
    }

    Connections {
        target: view.state
        function onCurrentTabChanged() { view.showCurrent(true) }
        function onTabNamesChanged() { view.showCurrentLater() }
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
        onCurrentIndexChanged: strip.positionViewAtIndex(strip.currentIndex, ListView.Contain)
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
            onClicked: Dialogs.showAdaptiveSheet(Qt.createComponent("ProxyGroupSheet.qml"),
                                          { state: view.state }, { context: view })
        }
    }

    ListView {
        id: pages
        objectName: "tabPages"
        visible: strip.visible
        anchors.top: strip.bottom
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        boundsBehavior: Flickable.StopAtBounds
        flickableDirection: Flickable.HorizontalFlick
        // Only the page shown (and its neighbour while swiping) exists.
        cacheBuffer: 0
        clip: true
        model: view.state ? view.state.tabPages : null
        onWidthChanged: view.showCurrent(false)
        // Pages come when the tab layout is chosen.
        onCountChanged: view.showCurrentLater()
        // A swipe takes over from a slide under way.
        onMovementStarted: pager.stop()
        onMovementEnded: view.state.selectTab(Math.round((pages.contentX - pages.originX)
                                                         / pages.width))
        delegate: ProxyGroupGridView {
            width: pages.width
            height: pages.height
            state: view.state
        }
        Component.onCompleted: view.showCurrent(false)
    }
}
