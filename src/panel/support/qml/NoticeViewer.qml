pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Norvane.Shell
import Norvane.Panel.Support

// The notice dialog: one notice per page with its date and its sanitised body, a counter and
// previous/next with dots when there are several. Closes on a tap outside, Escape and the
// close button.
Popup {
    id: dialog

    required property NoticeViewerState viewer

    objectName: "noticeViewer"
    parent: T.Overlay.overlay
    modal: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    x: Math.round(((dialog.parent ? dialog.parent.width : 0) - width) / 2)
    y: Math.round(((dialog.parent ? dialog.parent.height : 0) - height) / 2)
    width: Math.min(600, (dialog.parent ? dialog.parent.width : 632) - 32)
    height: Math.min(implicitHeight, (dialog.parent ? dialog.parent.height * 0.85 : 600))
    padding: 0
    background: Rectangle {
        radius: 24
        color: Theme.darkTheme ? Theme.surfaceContainerHigh : Theme.surface
        border.color: Theme.outlineVariant
        border.width: 1
    }
    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: 300; easing.type: Easing.InOutQuad }
    }

    // Opens as soon as it is made.
    Component.onCompleted: {
        dialog.applyTheme()
        // Once it sits in a window.
        Qt.callLater(dialog.open) // qmllint disable type
    }
    function applyTheme() {
        dialog.viewer.setTheme({
        s1: Theme.titleLarge.pixelSize, s2: Theme.titleMedium.pixelSize,
        s3: Theme.titleSmall.pixelSize, s4: Theme.bodyMedium.pixelSize,
        s5: Theme.bodySmall.pixelSize, c1: Theme.onSurface, c2: Theme.primary,
        c3: Theme.surfaceContainerHighest, c4: Theme.onSurfaceVariant, c5: Theme.outline
        })
    }

    contentItem: ColumnLayout { // qmllint disable deferred-property-id
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 20
            Layout.bottomMargin: 8
            spacing: 8

            Label {
                objectName: "viewerTitle"
                Layout.fillWidth: true
                text: dialog.viewer.title
                font.pixelSize: Theme.titleMedium.pixelSize
                font.weight: Font.Bold
                wrapMode: Text.WordWrap
                maximumLineCount: 2
                elide: Text.ElideRight
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: 10
                color: Theme.onSurface
            }
            Label {
                objectName: "viewerCounter"
                visible: dialog.viewer.count > 1
                text: dialog.viewer.counterText
                font.pixelSize: 11
                font.weight: Font.Bold
                color: Theme.primary
            }
            ToolButton {
                objectName: "viewerClose"
                text: "close"
                font.family: Theme.iconFontFamily
                font.pixelSize: 20
                onClicked: dialog.close()
            }
        }

        ListView {
            id: pages

            objectName: "viewerPages"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: 360
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 300
            interactive: dialog.viewer.count > 1
            clip: true
            model: dialog.viewer.count
            currentIndex: dialog.viewer.index
            onCurrentIndexChanged: dialog.viewer.showPage(pages.currentIndex)

            delegate: Flickable {
                id: page

                required property int index

                width: pages.width
                height: pages.height
                contentHeight: column.implicitHeight + 24
                clip: true
                boundsBehavior: Flickable.StopAtBounds

                ColumnLayout {
                    id: column

                    x: 20
                    width: page.width - 40
                    spacing: 12

                    Label {
                        text: dialog.viewer.dateText(page.index)
                        font.pixelSize: Theme.bodySmall.pixelSize
                        color: Theme.onSurface
                        opacity: 0.5
                    }
                    Text {
                        id: body

                        objectName: "viewerBody"
                        Layout.fillWidth: true
                        textFormat: Text.RichText
                        wrapMode: Text.Wrap
                        lineHeight: 1.6
                        font.pixelSize: Theme.bodyMedium.pixelSize
                        color: Theme.onSurface
                        text: dialog.viewer.bodyHtml(page.index)
                        onLinkActivated: link => NoticeContent.openLink(link, body)

                        Connections {
                            target: dialog.viewer
                            function onBodiesChanged() { body.text = dialog.viewer.bodyHtml(page.index) }
                        }
                        HoverHandler {
                            cursorShape: body.hoveredLink ? Qt.PointingHandCursor : Qt.ArrowCursor
                        }
                    }
                }
            }
        }

        RowLayout {
            objectName: "viewerFooter"
            Layout.fillWidth: true
            Layout.margins: 12
            visible: dialog.viewer.count > 1

            Button {
                objectName: "viewerPrevious"
                flat: true
                enabled: dialog.viewer.canGoBack
                opacity: enabled ? 1 : 0.4
                contentItem: Row {
                    spacing: 4
                    Label { text: "chevron_left"; font.family: Theme.iconFontFamily; font.pixelSize: 20; color: Theme.primary }
                    Label { text: "上一条"; anchors.verticalCenter: parent.verticalCenter; color: Theme.primary }
                }
                onClicked: pages.currentIndex = Math.max(0, pages.currentIndex - 1)
                Behavior on opacity { NumberAnimation { duration: 200 } }
            }
            Item { Layout.fillWidth: true }
            Row {
                spacing: 6
                Repeater {
                    model: dialog.viewer.count
                    delegate: Rectangle {
                        required property int index
                        readonly property bool current: index === dialog.viewer.index

                        width: current ? 24 : 8
                        height: 8
                        radius: 4
                        color: current ? Theme.primary
                                       : Qt.rgba(Theme.outline.r, Theme.outline.g, Theme.outline.b, 0.3)
                        Behavior on width { NumberAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                        Behavior on color { ColorAnimation { duration: 300; easing.type: Easing.InOutQuad } }
                    }
                }
            }
            Item { Layout.fillWidth: true }
            Button {
                objectName: "viewerNext"
                flat: true
                enabled: dialog.viewer.canGoForward
                opacity: enabled ? 1 : 0.4
                contentItem: Row {
                    spacing: 4
                    Label { text: "下一条"; anchors.verticalCenter: parent.verticalCenter; color: Theme.primary }
                    Label { text: "chevron_right"; font.family: Theme.iconFontFamily; font.pixelSize: 20; color: Theme.primary }
                }
                onClicked: pages.currentIndex = Math.min(dialog.viewer.count - 1, pages.currentIndex + 1)
                Behavior on opacity { NumberAnimation { duration: 200 } }
            }
        }
    }
}
