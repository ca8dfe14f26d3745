pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// Keeps a list's end in view while `followEnd` is on: switching it on scrolls to the end, and
// new `items` then scroll there too. The end of a list laid out bottom to top is its top. A
// movement the user starts (drag, flick, wheel) reaches `userScroll`; the list's own scrolling
// and layout never do, so following does not switch itself off.
Item {
    id: frame

    property Flickable controller
    property var items: []
    property bool followEnd: false
    property bool autoScrolling: false
    default property alias content: holder.data
    property bool lastFollowEnd: false
    property var lastItems: []

    signal userScroll()

    objectName: "autoScrollList"

    function fieldsChanged() {
        const step = ViewRules.autoScrollStep(frame.lastFollowEnd, frame.followEnd,
                                              frame.lastItems, frame.items)
        frame.lastFollowEnd = frame.followEnd
        frame.lastItems = frame.items
        if (step === "followStarted") {
            frame.autoScrolling = true
            frame.scrollToEnd(() => { frame.autoScrolling = false })
        } else if (step === "itemsChanged") {
            frame.scrollToEnd(null)
        }
    }

    // After the frame: animate to the end in 200 ms with the ease-out curve, or finish at once
    // when already there.
    function scrollToEnd(done) {
        Qt.callLater(() => { // qmllint disable type
            const list = frame.controller
            // A list view applies model changes at its next layout, which may come after this
            // turn: once a burst replaced every row it would lay the new rows out from the start
            // and leave the end, so lay them out before reading where the end is.
            if (list && typeof list.forceLayout === "function")
                list.forceLayout()
            const end = !list ? 0
                : list.verticalLayoutDirection === ListView.BottomToTop ? list.originY
                : Math.max(list.originY, list.originY + list.contentHeight - list.height)
            if (!list || list.contentY === end) {
                if (done) done()
                return
            }
            toEnd.done = done
            toEnd.to = end
            toEnd.restart()
        })
    }

    onFollowEndChanged: fieldsChanged()
    onItemsChanged: fieldsChanged()
    Component.onCompleted: {
        frame.lastFollowEnd = frame.followEnd
        frame.lastItems = frame.items
    }

    Connections {
        target: frame.controller
        function onMovementStarted() { if (!frame.autoScrolling) frame.userScroll() }
    }

    NumberAnimation {
        id: toEnd
        property var done: null
        target: frame.controller
        property: "contentY"
        duration: 200
        easing.type: Easing.BezierSpline
        easing.bezierCurve: AnimationSettings.easeOut
        onFinished: {
            // A list that estimates the size of lines it has not laid out may have moved its
            // end meanwhile: a list view finishes at its last line.
            const list = frame.controller
            const bottomUp = list && list.verticalLayoutDirection === ListView.BottomToTop
            if (list && typeof list.positionViewAtEnd === "function"
                    && !(bottomUp ? list.atYBeginning : list.atYEnd))
                list.positionViewAtEnd()
            if (done) { const d = done; done = null; d() }
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
