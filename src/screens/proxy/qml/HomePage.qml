pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// The home dashboard: the outbound mode, the connect button and the proxy groups.
Rectangle {
    id: page

    required property HomePageState state

    objectName: "page:xboardHome"
    color: Theme.surface

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 12

        Label {
            objectName: "modeLabel"
            text: page.state.mode === HomePageState.Global ? L10n.texts.global
                : page.state.mode === HomePageState.Direct ? L10n.texts.direct : L10n.texts.rule
            color: Theme.onSurface
        }

        Button {
            objectName: "connectButton"
            text: page.state.isStart ? L10n.texts.stop : L10n.texts.start
            enabled: !page.state.busy
            onClicked: page.state.toggleStart()
        }

        ListView {
            objectName: "groupList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            model: page.state.groups
            delegate: Label {
                required property string name
                required property string now
                objectName: "group:" + name
                width: ListView.view.width
                height: 32
                text: now ? name + " · " + now : name
                color: Theme.onSurface
            }
        }
    }
}
