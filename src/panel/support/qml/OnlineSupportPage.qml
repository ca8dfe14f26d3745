pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Support

// "/support": the chat with the panel's staff over one ticket, newest line at the top, the
// error banner and the input bar.
Item {
    id: page

    property string titleKey
    property var extra
    // Built by the app's root; without one the page shows an empty chat.
    property OnlineSupportPageState state: null

    objectName: "page:support"

    // The chat's refresh acts while the page exists; after the first frame a failed earlier
    // start is tried again.
    Component.onCompleted: {
        if (!page.state)
            return
        page.state.opened()
        Qt.callLater(() => { if (page.state) page.state.appeared() }) // qmllint disable type
    }
    Component.onDestruction: if (page.state) page.state.closed()

    function send() {
        if (page.state && page.state.send(input.text)) {
            input.clear()
            scrollBack.restart()
        }
    }

    Timer {
        id: scrollBack
        interval: 100
        onTriggered: if (list.visible) list.positionViewAtBeginning()
    }

    CommonPageFrame {
        anchors.fill: parent
        title: L10n.texts.onlineSupportTitle
        showBack: true
        onBackRequested: AppShell.router.canPop ? AppShell.router.pop() : AppShell.router.go("/")

        ColumnLayout {
            anchors.fill: parent
            spacing: 0

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                BusyIndicator {
                    objectName: "chatLoading"
                    anchors.centerIn: parent
                    running: (page.state?.isLoading ?? false)
                    visible: (page.state?.isLoading ?? false)
                }
                ListView {
                    id: list

                    objectName: "chatLines"
                    anchors.fill: parent
                    anchors.margins: 12
                    visible: !(page.state?.isLoading ?? false) && count > 0
                    model: page.state?.messages ?? null
                    spacing: 4
                    clip: true
                    delegate: ChatBubble {
                        width: list.width
                        maxBubbleWidth: page.width * 0.7
                    }
                }
                Label {
                    objectName: "chatEmpty"
                    anchors.centerIn: parent
                    width: parent.width - 48
                    visible: !(page.state?.isLoading ?? false) && list.count === 0
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: L10n.texts.onlineSupportNoMessages
                    color: Theme.onSurfaceVariant
                    font: Theme.bodyMedium
                }
            }

            Rectangle {
                objectName: "chatError"
                Layout.fillWidth: true
                visible: (page.state?.hasError ?? false)
                implicitHeight: errorText.implicitHeight + 16
                color: Theme.errorContainer
                Label {
                    id: errorText
                    anchors.centerIn: parent
                    width: parent.width - 24
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    text: page.state?.error ?? ""
                    color: Theme.onErrorContainer
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.margins: 12
                spacing: 8

                TextField {
                    id: input
                    objectName: "chatInput"
                    Layout.fillWidth: true
                    implicitHeight: 44
                    leftPadding: 16
                    rightPadding: 16
                    placeholderText: L10n.texts.onlineSupportInputHint
                    placeholderTextColor: Theme.onSurfaceVariant
                    color: Theme.onSurface
                    background: Rectangle {
                        radius: 20
                        color: Theme.surfaceContainerHigh
                    }
                    onAccepted: page.send()
                }
                RoundButton {
                    objectName: "chatSend"
                    // The layout sizes its children by their implicit size.
                    implicitWidth: 44
                    implicitHeight: 44
                    padding: 0
                    enabled: !(page.state?.isSending ?? false)
                    onClicked: page.send()
                    background: Rectangle {
                        radius: 22
                        color: Theme.primary
                    }
                    contentItem: Item {
                        BusyIndicator {
                            anchors.centerIn: parent
                            width: 20
                            height: 20
                            visible: (page.state?.isSending ?? false)
                            running: visible
                        }
                        Label {
                            anchors.centerIn: parent
                            visible: !(page.state?.isSending ?? false)
                            text: "send"
                            font.family: Theme.iconFontFamily
                            font.pixelSize: 20
                            color: Theme.onPrimary
                        }
                    }
                }
            }
        }
    }
}
