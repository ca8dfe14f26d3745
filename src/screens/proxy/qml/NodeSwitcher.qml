pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// The page the node selector opens over the dashboard: the groups with the node each is on,
// and one delay test over the members of every group.
Rectangle {
    id: root

    required property HomePageState state

    objectName: "nodeSwitcher"
    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        RowLayout {
            Layout.fillWidth: true
            Layout.margins: 8
            spacing: 8
            ToolButton {
                objectName: "switcherBack"
                contentItem: Label {
                    text: "arrow_back"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 22
                    color: Theme.onSurface
                }
                onClicked: root.state.closeNodeSwitcher()
            }
            Label {
                Layout.fillWidth: true
                text: L10n.texts.xboardSwitch
                font.pixelSize: 18
                font.weight: Font.DemiBold
                color: Theme.onSurface
            }
            ToolButton {
                objectName: "switcherTest"
                contentItem: Label {
                    text: "network_check"
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 22
                    color: Theme.primary
                }
                onClicked: root.state.testSwitcherNodes()
            }
        }

        ListView {
            objectName: "groupList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: root.state.groups
            delegate: Label {
                required property string name
                required property string now
                objectName: "group:" + name
                width: ListView.view.width
                height: 40
                leftPadding: 16
                verticalAlignment: Text.AlignVCenter
                text: now ? name + " · " + now : name
                color: Theme.onSurface
            }
        }
    }
}
