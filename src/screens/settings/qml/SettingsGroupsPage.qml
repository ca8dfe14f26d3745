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
                // Unbound, the row reaches this file's ids where qmllint cannot follow.
                width: column.width // qmllint disable unqualified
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
                        id: reset

                        // Unbound, the action reaches the page's ids where qmllint cannot follow.
                        readonly property SettingsPageState target:
                            page.states[group.modelData.key] // qmllint disable unqualified
                        enabled: !reset.target.busy
                        onClicked: reset.target.reset()
                    }
                }
            }
        }
    }

    // Unbound, the pages reach this file's ids where qmllint cannot follow.
    Component {
        id: generalPage
        GeneralSettingsPage { state: page.state.general } // qmllint disable unqualified
    }
    Component {
        id: networkPage
        NetworkSettingsPage { state: page.state.network } // qmllint disable unqualified
    }
    Component {
        id: dnsPage
        DnsSettingsPage { state: page.state.dns } // qmllint disable unqualified
    }
}
