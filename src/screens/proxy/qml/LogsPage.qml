import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// The logs page: the log buffer as a live list, newest line on top, with the frame's search
// field and keyword chips, the follow toggle and the export button.
// Not a bound-components file: the frame is made by a Loader once the state is there, and Qt
// refuses to make a bound component from there.
Item {
    id: page

    // The route's; the title is the page's own.
    property string titleKey
    property var extra
    // Each opening has a state of its own (the router opens the page without one).
    property LogsPageState state: null

    objectName: "page:logs"
    // Set here, not bound: a binding to the call is compiled to a value QML cannot assign.
    Component.onCompleted: {
        if (!page.state)
            page.state = LogsPages.open(page)
    }

    Loader {
        anchors.fill: parent
        active: page.state !== null
        sourceComponent: frameComponent
    }

    Component {
        id: frameComponent

        CommonPageFrame {
            id: frame

            // Unbound, the frame reaches the page's state where qmllint cannot follow.
            readonly property LogsPageState logs: page.state // qmllint disable unqualified

            anchors.fill: parent
            title: L10n.texts.logs
            searchHandler: query => frame.logs.setQuery(query)
            keywordsOwner: frame.logs
            actions: [
                IconAction {
                    objectName: "exportLogs"
                    glyph: "save_as"
                    enabled: !frame.logs.busy
                    onClicked: frame.logs.exportLogs()
                }
            ]
            floatingActionButton: RoundButton {
                objectName: "followButton"
                width: 56
                height: 56
                radius: 16
                text: frame.logs.autoScrollToEnd ? "block" : "vertical_align_top"
                font.family: Theme.iconFontFamily
                font.pixelSize: 24
                palette.button: Theme.primaryContainer
                palette.buttonText: Theme.onPrimaryContainer
                onClicked: frame.logs.toggleAutoScroll()
            }

            Item {
                anchors.fill: parent

                AutoScrollList {
                    anchors.fill: parent
                    controller: list
                    items: [frame.logs.revision]
                    followEnd: frame.logs.autoScrollToEnd
                    onUserScroll: frame.logs.stopFollowing()

                    // Laid out from the bottom: the oldest line lowest, the newest on top; only as
                    // high as its lines, at the top of the page.
                    ListView {
                        id: list
                        objectName: "logList"
                        width: parent.width
                        height: Math.min(contentHeight, parent.height)
                        clip: true
                        verticalLayoutDirection: ListView.BottomToTop
                        boundsBehavior: Flickable.StopAtBounds
                        model: frame.logs.lines
                        delegate: LogItem {
                            required property int index
                            width: ListView.view.width
                            // Laid out from the bottom: the line below is the one before.
                            dividerBelow: index > 0
                            onKeywordChosen: keyword => frame.state.addKeyword(keyword)
                        }
                    }
                }

                EmptyView {
                    anchors.fill: parent
                    visible: frame.logs.lines.count === 0
                    label: L10n.texts.nullTip(L10n.texts.logs)
                }
            }
        }
    }
}
