pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// The large circular start/stop button with its status line, or the import's stand-ins while
// no profile exists.
ColumnLayout {
    id: root

    required property HomePageState state

    readonly property bool running: root.state.isStart
    readonly property color runningColor: "#4CD38A"
    readonly property color idleColor: "#4C9FD3"
    readonly property bool normal: root.state.buttonView === HomePageState.Normal
    readonly property bool importing: root.state.buttonView === HomePageState.Importing
    readonly property bool noPlan: root.state.buttonView === HomePageState.NoPlan
    readonly property bool enabledCircle: root.normal || root.noPlan
        || (root.state.buttonView === HomePageState.Retry && root.state.retryEnabled)
    property real pulse

    visible: root.state.buttonView !== HomePageState.Nothing
    spacing: 2

    SequentialAnimation on pulse {
        running: root.normal && root.running
        loops: Animation.Infinite
        onRunningChanged: if (!running) root.pulse = 0
        NumberAnimation { from: 0; to: 1; duration: 1600; easing.type: Easing.InOutQuad }
        NumberAnimation { from: 1; to: 0; duration: 1600; easing.type: Easing.InOutQuad }
    }

    Item {
        objectName: root.normal ? "connect_button" : root.importing ? "connect_button_importing"
            : root.noPlan ? "connect_button_purchase" : "connect_button_retry"
        // Filling the row lets the section take the full width; the circle stays centred.
        Layout.fillWidth: true
        implicitWidth: 204
        implicitHeight: 204

        Repeater {
            model: [[0.18, 0.22], [0.35, 0.14], [0.52, 0.08]]
            delegate: Rectangle {
                required property var modelData
                anchors.centerIn: parent
                visible: root.normal && root.running
                width: 120 * (1 + root.pulse * modelData[0])
                height: width
                radius: width / 2
                color: root.runningColor
                opacity: modelData[1]
            }
        }

        Rectangle {
            id: circle
            objectName: "connectButton"
            anchors.centerIn: parent
            width: 120
            height: 120
            radius: 60
            enabled: root.enabledCircle
            color: root.normal && root.running ? root.runningColor : root.idleColor
            opacity: enabled ? 1 : 0.5
            scale: press.pressed ? 0.9 : 1
            Behavior on color { ColorAnimation { duration: 300 } }
            Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }

            Label {
                anchors.centerIn: parent
                visible: !root.importing
                text: root.normal ? "power_settings_new" : root.noPlan ? "shopping_cart" : "refresh"
                font.family: Theme.iconFontFamily
                font.pixelSize: 52
                color: "white"
            }
            BusyIndicator {
                anchors.centerIn: parent
                visible: root.importing
                running: root.importing
                width: 36
                height: 36
            }
            Rectangle {
                anchors.fill: parent
                radius: parent.radius
                color: "white"
                opacity: press.pressed ? 0.28 : press.containsMouse ? 0.12 : 0
            }
            MouseArea {
                id: press
                anchors.fill: parent
                hoverEnabled: true
                onClicked: root.normal ? root.state.pressConnect()
                    : root.noPlan ? root.state.openPlans() : root.state.retryImport()
            }
        }
    }

    RowLayout {
        Layout.alignment: Qt.AlignHCenter
        spacing: 4

        Label {
            objectName: "connectStatus"
            font.weight: Font.Medium
            color: Theme.onSurface
            opacity: 0.65
            text: !root.normal ? (root.importing ? L10n.texts.xboardImportingConfig
                                  : root.noPlan ? L10n.texts.xboardConnectNoPlanLabel
                                  : L10n.texts.xboardConnectRetryLabel)
                : root.state.startPending ? L10n.texts.cancel
                : root.running ? L10n.texts.xboardConnectedTimeIp(root.state.runTimeText,
                                                                  root.state.ipText)
                : L10n.texts.xboardDisconnected
        }
        ToolButton {
            objectName: "ipEye"
            visible: root.normal && root.running && !root.state.startPending && root.state.ipKnown
            implicitWidth: 20
            implicitHeight: 20
            padding: 0
            contentItem: Label {
                text: root.state.ipHidden ? "visibility_off" : "visibility"
                font.family: Theme.iconFontFamily
                font.pixelSize: 16
                color: Theme.onSurface
            }
            onClicked: root.state.toggleIpHidden()
        }
    }
}
