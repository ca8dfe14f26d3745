import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// The scaffold of every page and side sheet: a title bar 56 high (with a thin progress bar at
// its bottom while the app is busy on the mobile view), the keyword chips, the body and a
// floating button. A page that gives a search handler gets a search button that turns the bar
// into a search field; during a search the back request leaves the search first.
Rectangle {
    id: frame

    // A complete title bar of the page's own; without one the frame builds its own.
    property Item appBar: null
    default property alias body: bodySlot.data
    property color backgroundColor: Theme.surface
    property string title
    property list<Item> actions
    property Item floatingActionButton: null
    // function(query); null: the page cannot be searched.
    property var searchHandler: null
    // An object with setKeywords(list), told the keywords after every change.
    property var keywordsOwner: null
    // The leading back arrow of the built bar (pages above another, sheets).
    property bool showBack: false
    readonly property alias state: frameState
    readonly property bool searching: frameState.searching
    readonly property alias bodyArea: bodySlot

    signal backRequested()

    objectName: "commonPageFrame"
    color: backgroundColor

    PageFrameState {
        id: frameState
        searchable: typeof frame.searchHandler === "function"
        onSearchRequested: query => {
            if (typeof frame.searchHandler === "function")
                frame.searchHandler(query);
        }
        onKeywordsChanged: {
            if (frame.keywordsOwner)
                frame.keywordsOwner.setKeywords(frameState.keywords);
        }
    }

    Item {
        id: barSlot
        objectName: "titleBarSlot"
        width: parent.width
        height: 56
        z: 1

        Loader {
            anchors.fill: parent
            active: frame.appBar === null
            sourceComponent: frameState.searching ? searchBar : plainBar
        }
        Item {
            anchors.fill: parent
            visible: frame.appBar !== null
            data: frame.appBar ? [frame.appBar] : []
        }

        ProgressBar {
            objectName: "loadingBar"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: 4
            indeterminate: true
            visible: Dialogs.loading && LayoutState.isMobileView
        }
    }

    // Not bound: Qt 6.4's Loader cannot create bound components, so qmllint cannot check the
    // ids of this file that the Components below reach.
    // qmllint disable unqualified
    Component {
        id: plainBar
        Rectangle {
            objectName: "plainTitleBar"
            color: frame.backgroundColor
            IconAction {
                id: back
                objectName: "frameBack"
                visible: frame.showBack
                anchors.verticalCenter: parent.verticalCenter
                x: 8
                glyph: "arrow_back"
                tint: Theme.onSurface
                onClicked: frame.backRequested()
            }
            Label {
                objectName: "frameTitle"
                anchors.verticalCenter: parent.verticalCenter
                x: back.visible ? back.x + back.width + 8 : 16
                width: actionRow.x - x - 8
                text: frame.title
                elide: Text.ElideRight
                font: Theme.titleLarge
                color: Theme.onSurface
            }
            ActionRow {
                id: actionRow
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                actions: frameState.searchable ? [searchButton].concat(Array.from(frame.actions))
                                               : frame.actions
                IconAction {
                    id: searchButton
                    objectName: "frameSearch"
                    glyph: "search"
                    tint: Theme.onSurfaceVariant
                    onClicked: frameState.startSearch()
                }
            }
        }
    }

    Component {
        id: searchBar
        Rectangle {
            id: bar
            objectName: "searchTitleBar"
            readonly property color grey: "#9e9e9e"
            color: Theme.darkTheme ? "#212121" : "white"

            BackBlockMarker {}
            BackGuard { onPop: () => frameState.allowPop() }

            IconAction {
                id: leave
                objectName: "searchLeave"
                anchors.verticalCenter: parent.verticalCenter
                x: 8
                glyph: "arrow_back"
                tint: bar.grey
                onClicked: frameState.leaveSearch()
            }
            TextField {
                id: field
                objectName: "searchField"
                anchors.verticalCenter: parent.verticalCenter
                x: leave.x + leave.width + 8
                width: closeRow.x - x - 8
                text: frameState.searchText
                placeholderText: L10n.texts.search
                placeholderTextColor: bar.grey
                font: Theme.titleMedium
                color: Theme.darkTheme ? "white" : Theme.onSurface
                background: null
                onTextEdited: frameState.editSearch(text)
                Keys.onEscapePressed: frameState.leaveSearch()
                Component.onCompleted: forceActiveFocus()
            }
            ActionRow {
                id: closeRow
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                actions: [
                    IconAction {
                        objectName: "searchClose"
                        glyph: "close"
                        tint: bar.grey
                        onClicked: frameState.closeSearch()
                    }
                ]
            }
        }
    }
    // qmllint enable unqualified

    Column {
        id: column
        y: barSlot.height
        width: parent.width
        height: parent.height - barSlot.height

        Flow {
            id: chips
            objectName: "keywordChips"
            visible: frameState.keywords.length > 0
            width: parent.width
            padding: 16
            spacing: 8
            Repeater {
                model: frameState.keywords
                CommonChip {
                    required property string modelData
                    label: modelData
                    type: "delete"
                    onTapped: frameState.removeKeyword(modelData) // qmllint disable unqualified
                }
            }
        }
        Item {
            id: bodySlot
            objectName: "frameBody"
            width: parent.width
            height: parent.height - (chips.visible ? chips.height : 0)
        }
    }

    Item {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        width: childrenRect.width
        height: childrenRect.height
        data: frame.floatingActionButton ? [frame.floatingActionButton] : []
    }
}
