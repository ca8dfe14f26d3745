import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.Screens.Settings

// The basic configuration: the General, Network and DNS groups, each opening its page in the
// page frame; the Network and DNS pages carry the Reset of their group in the title bar.
// Not a bound-components file: the group pages and their Reset actions are made by the page
// frame that a row opens, outside this file's contexts.
Flickable {
    id: page

    required property SettingsGroupsState state
    readonly property var pages: ({ general: generalPage, network: networkPage, dns: dnsPage })
    readonly property var states: ({
        general: page.state.general, network: page.state.network, dns: page.state.dns
    })

    objectName: "page:basicConfig"
    contentWidth: width
    contentHeight: column.implicitHeight + 16
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: column
        width: page.width

        Repeater {
            model: page.state.groups

            ListItem {
                id: group

                required property var modelData
                // Held by a property, not a child, so the row does not lay it out twice.
                property Item glyph: Text {
                    text: group.modelData.icon
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 24
                    color: Theme.onSurfaceVariant
                }

                objectName: "group_" + group.modelData.key
                width: column.width
                title: group.modelData.title
                subtitle: group.modelData.subtitle
                leading: group.glyph
                behaviour: ({
                    kind: "next", title: group.modelData.title, framed: true,
                    page: page.pages[group.modelData.key],
                    actions: group.modelData.resettable ? [resetAction] : []
                })

                Component {
                    id: resetAction
                    ResetAction {
                        readonly property SettingsPageState target:
                            page.states[group.modelData.key]
                        enabled: !target.busy
                        onClicked: target.reset()
                    }
                }
            }
        }
    }

    Component {
        id: generalPage
        GeneralSettingsPage { state: page.state.general }
    }
    Component {
        id: networkPage
        NetworkSettingsPage { state: page.state.network }
    }
    Component {
        id: dnsPage
        DnsSettingsPage { state: page.state.dns }
    }
}
