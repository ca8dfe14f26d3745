import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.Panel.Support

// The home dashboard's one-line notice strip: one title at a time, sliding in from below and
// out again every 4 s; a tap opens the notice viewer at the shown notice. No space at all
// while loading or without notices.
// Not a bound-components file: the viewer is made from a Component here.
Item {
    id: strip

    property NoticeStripState state: SupportScreens.strip
    readonly property bool shown: strip.state !== null && strip.state.shown

    objectName: "noticeStrip"
    implicitHeight: strip.shown ? 40 : 0
    visible: strip.shown
    clip: true

    Component.onCompleted: if (strip.state) strip.state.appeared()
    Component.onDestruction: if (strip.state) strip.state.disappeared()

    Connections {
        target: strip.state
        function onRotate() { slideOut.restart() }
        function onChanged() { slideIn.restart() }
    }

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: 12
        anchors.rightMargin: 12
        spacing: 8

        Label {
            text: "campaign"
            font.family: Theme.iconFontFamily
            font.pixelSize: 18
            color: Theme.primary
        }
        Item {
            id: titleArea

            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true

            // Plain text: no rich-text loader ever sees a panel title.
            Label {
                id: title

                objectName: "noticeTitle"
                width: titleArea.width
                height: titleArea.height
                verticalAlignment: Text.AlignVCenter
                text: strip.state ? strip.state.title : ""
                elide: Text.ElideRight
                maximumLineCount: 1
                font.pixelSize: Theme.bodySmall.pixelSize
                font.weight: Font.Medium
                color: Theme.onSurface
            }
            TapHandler {
                onTapped: strip.openViewer()
            }
        }
    }

    NumberAnimation {
        id: slideIn
        target: title
        property: "y"
        from: strip.height
        to: 0
        duration: 300
        easing.type: Easing.InOutQuad
    }
    NumberAnimation {
        id: slideOut
        target: title
        property: "y"
        from: 0
        to: strip.height
        duration: 300
        easing.type: Easing.InOutQuad
        onFinished: if (strip.state) strip.state.advance()
    }

    function openViewer() {
        if (!strip.state || strip.state.count === 0)
            return
        strip.forceActiveFocus()
        const viewer = SupportScreens.openViewer(strip.state.index)
        if (viewer)
            viewerComponent.createObject(strip, { viewer: viewer })
    }

    Component {
        id: viewerComponent
        NoticeViewer {
            onClosed: destroy()
        }
    }
}
