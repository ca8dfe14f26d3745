pragma ComponentBehavior: Bound
import QtQuick
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// The tab layout's list of groups: a chip per group; a tap moves to its tab and closes.
SheetPage {
    id: sheet

    property ProxiesPageState state: null
    property string sheetType: "sideSheet"

    objectName: "proxyGroupSheet"
    type: sheet.sheetType
    title: L10n.texts.proxyGroup

    Flickable {
        anchors.fill: parent
        contentHeight: chips.implicitHeight + 32
        // A bottom sheet takes the height the content wants.
        implicitHeight: contentHeight
        clip: true
        Flow {
            id: chips
            x: 16
            y: 16
            width: parent.width - 32
            spacing: 8
            Repeater {
                model: sheet.state ? sheet.state.tabNames : []
                CommonChip {
                    id: chip
                    required property string modelData
                    required property int index
                    objectName: "groupChip:" + chip.modelData
                    label: chip.modelData
                    opacity: sheet.state && sheet.state.currentTab === chip.index ? 1 : 0.7
                    onTapped: {
                        sheet.state.selectTab(chip.index);
                        if (sheet.route)
                            sheet.route.pop();
                    }
                }
            }
        }
    }
}
