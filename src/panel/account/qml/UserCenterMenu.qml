import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Panel.Account

// The user centre's menu button at the foot of the home shell's rail: the theme choice and the
// sign-out.
Item {
    id: center

    // The root's state once registered (it may come after the rail), else the preview's.
    readonly property var registeredStates: PageRegistry.states
    property AccountPageState state: center.registeredStates.AccountPage ?? AccountScreens.account

    function open() {
        menu.open();
    }

    objectName: "userCenter"
    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    IconAction {
        id: button
        objectName: "userCenterButton"
        glyph: "person"
        hoverEnabled: true
        ToolTip.visible: hovered
        ToolTip.text: L10n.texts.userCenter
        onClicked: center.open()

        Menu {
            id: menu
            objectName: "userCenterMenu"
            y: -implicitHeight
            background: Rectangle {
                implicitWidth: 200
                radius: 12
                color: Theme.surfaceContainer
                border.width: 1
                border.color: Theme.outlineVariant
            }

            MenuItem {
                objectName: "userCenterTheme"
                contentItem: Row {
                    spacing: 12
                    Text {
                        text: "brightness_6"
                        font.family: Theme.iconFontFamily
                        font.pixelSize: 20
                        color: Theme.onSurfaceVariant
                    }
                    Label {
                        text: L10n.texts.switchTheme
                        font: Theme.bodyMedium
                        color: Theme.onSurface
                    }
                }
                onTriggered: flow.chooseTheme()
            }
            MenuSeparator {
                contentItem: Rectangle {
                    implicitHeight: 1
                    color: Theme.outlineVariant
                }
            }
            MenuItem {
                objectName: "userCenterLogout"
                contentItem: Row {
                    spacing: 12
                    Text {
                        text: "logout"
                        font.family: Theme.iconFontFamily
                        font.pixelSize: 20
                        color: Theme.error
                    }
                    Label {
                        text: L10n.texts.logout
                        font: ViewRules.withWeight(Theme.bodyMedium, Font.Bold)
                        color: Theme.error
                    }
                }
                onTriggered: flow.confirmLogout()
            }
        }
    }

    SignOutFlow {
        id: flow
        state: center.state
    }
}
