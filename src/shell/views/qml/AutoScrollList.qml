pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell

// Keeps a list's end in view while `followEnd` is on: switching it on scrolls to the end, and
// new `items` then scroll there too. Every scroll while it is not following by itself reaches
// `userScroll`.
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
            const end = list ? Math.max(list.originY, list.originY + list.contentHeight - list.height) : 0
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
        function onContentYChanged() { if (!frame.autoScrolling) frame.userScroll() }
    }

    NumberAnimation {
        id: toEnd
        property var done: null
        target: frame.controller
        property: "contentY"
        duration: 200
        easing.type: Easing.BezierSpline
        easing.bezierCurve: AnimationSettings.easeOut
        onFinished: if (done) { const d = done; done = null; d() }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
