pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// The node carrying traffic with its delay, a re-download and the way to switch; or, with no
// node to show, why (the subscription loads, or there are none) and the way to set one up.
Item {
    id: root

    required property HomePageState state

    readonly property bool hasNode: root.state.nodeName !== ""
    readonly property bool busy: root.state.nodeBusy
    readonly property bool loading: root.state.nodeLoading
    property real pulse

    implicitHeight: card.implicitHeight

    function tint(base: color, alpha: real): color {
        return Qt.rgba(base.r, base.g, base.b, alpha)
    }

    SequentialAnimation on pulse {
        running: root.loading && !root.hasNode
        loops: Animation.Infinite
        onRunningChanged: if (!running) root.pulse = 0
        NumberAnimation { from: 0; to: 1; duration: 1500 }
        NumberAnimation { from: 1; to: 0; duration: 1500 }
    }

    Rectangle {
        id: card
        objectName: root.hasNode ? "nodeCard" : "emptyNodeCard"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        implicitHeight: row.implicitHeight + 28
        radius: 12
        color: Theme.surfaceContainer
        opacity: !root.hasNode && root.loading ? 0.6 + 0.4 * root.pulse : 1

        TapHandler {
            enabled: root.hasNode
            onTapped: root.state.openNodeSwitcher()
        }

        RowLayout {
            id: row
            anchors.fill: parent
            anchors.margins: 14
            spacing: 0

            Rectangle {
                readonly property color accent: root.hasNode || root.loading ? Theme.primary
                                                                             : Theme.error
                Layout.preferredWidth: 36
                Layout.preferredHeight: 36
                radius: 8
                color: root.tint(accent, 0.15)
                Label {
                    anchors.centerIn: parent
                    text: root.hasNode ? "router" : root.loading ? "sync" : "wifi_off"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 18
                    color: parent.accent
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 10
                spacing: 3
                Label {
                    objectName: "nodeName"
                    Layout.fillWidth: true
                    text: root.hasNode ? root.state.nodeName
                        : root.loading ? L10n.texts.xboardSubscriptionLoading
                        : L10n.texts.xboardNoAvailableNodes
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    font.weight: Font.DemiBold
                    color: Theme.onSurface
                }
                DelayBadge {
                    visible: root.hasNode
                    delay: root.state.nodeDelay
                    onTapped: root.state.testNode()
                }
                Label {
                    objectName: "nodeHint"
                    visible: !root.hasNode
                    text: root.loading ? L10n.texts.xboardPleaseWait
                                       : L10n.texts.xboardClickToSetupNodes
                    font.pixelSize: 12
                    color: Theme.onSurfaceVariant
                }
            }

            ToolButton {
                id: refreshButton
                objectName: "redownload"
                Layout.leftMargin: 10
                Layout.preferredWidth: 32
                Layout.preferredHeight: 32
                padding: 0
                enabled: !root.busy && root.state.canRedownload
                ToolTip.visible: refreshButton.hovered
                ToolTip.text: "重新下载配置"
                // An icon button: no box of the style's button colour, a round tint while pressed.
                background: Rectangle {
                    radius: width / 2
                    color: refreshButton.down ? root.tint(Theme.primary, 0.1) : "transparent"
                }
                contentItem: Label {
                    text: "refresh"
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 20
                    color: Theme.primary
                    opacity: refreshButton.enabled ? 1 : 0.5
                    RotationAnimator on rotation {
                        running: root.busy
                        from: 0
                        to: 360
                        duration: 800
                        loops: Animation.Infinite
                        // A stopped turn ends upright.
                        alwaysRunToEnd: true
                    }
                }
                onClicked: root.state.redownloadConfig()
            }

            Button {
                id: switchButton
                objectName: root.hasNode ? "switchNode" : "setupNodes"
                Layout.leftMargin: 4
                // 56 wide unless the label needs more; the node's name gives way first.
                readonly property real fitWidth: Math.max(56, switchButton.implicitContentWidth
                                                              + switchButton.leftPadding
                                                              + switchButton.rightPadding)
                Layout.preferredWidth: switchButton.fitWidth
                Layout.minimumWidth: switchButton.fitWidth
                Layout.preferredHeight: 30
                horizontalPadding: 10
                enabled: root.hasNode || !root.busy
                text: root.hasNode ? L10n.texts.xboardSwitch
                    : root.busy ? L10n.texts.loading : L10n.texts.xboardSetup
                font.pixelSize: 12
                font.weight: Font.DemiBold
                background: Rectangle {
                    radius: 8
                    color: root.tint(Theme.primary, switchButton.down ? 0.25 : 0.15)
                }
                contentItem: Label {
                    text: switchButton.text
                    font: switchButton.font
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: Theme.primary
                    opacity: switchButton.enabled ? 1 : 0.5
                }
                onClicked: root.state.openNodeSwitcher()
            }
        }
    }
}
