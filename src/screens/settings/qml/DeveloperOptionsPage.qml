pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Settings

// The developer-mode switch and the developer tests.
Flickable {
    id: page

    required property AboutPageState state

    objectName: "page:developer"
    contentWidth: width
    contentHeight: column.implicitHeight + 16
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: column
        x: 16
        width: page.width - 32
        topPadding: 16

        CommonCard {
            width: column.width
            type: "filled"
            radius: 18
            pressable: false
            ListItem {
                objectName: "developerModeSwitch"
                width: column.width
                title: L10n.texts.developerMode
                behaviour: ({
                    kind: "switch", value: page.state.developerMode,
                    onChanged: on => page.state.setDeveloperMode(on)
                })
            }
        }
        Item { width: 1; height: 16 }
        ListSectionTitle {
            width: column.width
            title: L10n.texts.options
        }
        Column {
            width: column.width
            spacing: 2
            Repeater {
                model: [
                    { key: "messageTest", title: L10n.texts.messageTest },
                    { key: "logsTest", title: L10n.texts.logsTest },
                    { key: "crashTest", title: L10n.texts.crashTest },
                    { key: "clearData", title: L10n.texts.clearData }
                ]
                CommonCard {
                    id: option
                    required property var modelData
                    required property int index
                    width: column.width
                    type: "filled"
                    radius: option.index === 0 || option.index === 3 ? 14 : 4
                    pressable: false
                    ListItem {
                        objectName: "developer_" + option.modelData.key
                        width: column.width
                        title: option.modelData.title
                        onTapped: {
                            switch (option.modelData.key) {
                            case "messageTest": page.state.messageTest(); break
                            case "logsTest": page.state.logsTest(); break
                            case "clearData": page.state.clearData(); break
                            }
                        }
                    }
                }
            }
        }
    }
}
