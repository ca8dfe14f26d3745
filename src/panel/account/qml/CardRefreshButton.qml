import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Account

// The refresh button of both subscription cards: a small ring instead of the icon, and
// disabled, while the user's records load.
ToolButton {
    id: button

    required property SubscriptionCardState state

    implicitWidth: 32
    implicitHeight: 32
    enabled: !button.state.loading
    hoverEnabled: true
    ToolTip.visible: button.hovered
    ToolTip.text: L10n.texts.xboardRefresh
    onClicked: button.state.refresh()

    contentItem: Item {
        Label {
            anchors.centerIn: parent
            visible: !button.state.loading
            text: "refresh"
            font.family: Theme.iconFontFamily
            font.pixelSize: 20
            color: Theme.primary
        }
        BusyIndicator {
            anchors.centerIn: parent
            width: 18
            height: 18
            visible: button.state.loading
            running: visible
        }
    }
    background: Rectangle {
        radius: 16
        color: button.hovered ? Qt.rgba(Theme.primary.r, Theme.primary.g, Theme.primary.b, 0.1)
                              : "transparent"
    }
}
