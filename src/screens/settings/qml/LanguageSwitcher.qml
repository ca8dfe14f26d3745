pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.Screens.Settings

// The sign-in screen's compact language choice: a pill with the current language's flag and
// short name that opens the four languages.
ToolButton {
    id: switcher

    required property ToolsPageState state
    readonly property var languages: switcher.state.switcherLanguages
    readonly property var current: languages[switcher.state.switcherIndex]

    objectName: "languageSwitcher"
    ToolTip.visible: switcher.hovered
    ToolTip.text: "切换语言 / Switch Language / 言語切替 / Язык"
    padding: 0
    onClicked: menu.open()

    contentItem: Row {
        leftPadding: 8
        rightPadding: 8
        topPadding: 4
        bottomPadding: 4
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: switcher.current.flag
            font.pixelSize: 18
        }
        Item { width: 6; height: 1 }
        Text {
            objectName: "languageSwitcherShort"
            anchors.verticalCenter: parent.verticalCenter
            text: switcher.current.short
            font.pixelSize: 12
            font.weight: 600
            color: Theme.onSurface
        }
        Item { width: 4; height: 1 }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "expand_more"
            font.family: Theme.iconFontFamily
            font.pixelSize: 18
            color: Theme.onSurface
        }
    }
    background: Rectangle {
        radius: 20
        color: Qt.rgba(Theme.surface.r, Theme.surface.g, Theme.surface.b, 0.3)
        border.width: 1
        border.color: Qt.rgba(Theme.outline.r, Theme.outline.g, Theme.outline.b, 0.2)
    }

    Menu {
        id: menu
        y: switcher.height
        Repeater {
            model: switcher.languages
            MenuItem {
                id: choice
                required property var modelData
                required property int index
                readonly property bool isCurrent: choice.index === switcher.state.switcherIndex
                objectName: "language_" + choice.modelData.code
                implicitHeight: 48
                contentItem: Row {
                    spacing: 12
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        text: choice.modelData.flag
                        font.pixelSize: 18
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: 120
                        text: choice.modelData.name
                        font.weight: choice.isCurrent ? 600 : 400
                        color: choice.isCurrent ? Theme.primary : Theme.onSurface
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        visible: choice.isCurrent
                        text: "check"
                        font.family: Theme.iconFontFamily
                        font.pixelSize: 18
                        color: Theme.primary
                    }
                }
                onTriggered: switcher.state.setLocale(choice.modelData.code)
            }
        }
    }
}
