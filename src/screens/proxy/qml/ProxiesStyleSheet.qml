pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n
import Norvane.Screens.Proxy

// The view options: layout, sort, density, card size and (in the list layout) icon style; a
// chip stores its member at once.
SheetPage {
    id: sheet

    property ProxiesPageState state: null
    property string sheetType: "sideSheet"
    readonly property var texts: L10n.texts
    readonly property var sections: [
        { field: "type", title: texts.style, chips: [
            { member: "tab", label: texts.tab, icon: "view_carousel" },
            { member: "list", label: texts.list, icon: "view_list" } ] },
        { field: "sortType", title: texts.sort, chips: [
            { member: "none", label: texts.defaultText, icon: "sort" },
            { member: "delay", label: texts.delay, icon: "network_ping" },
            { member: "name", label: texts.name, icon: "sort_by_alpha" } ] },
        { field: "layout", title: texts.layout, chips: [
            { member: "loose", label: texts.loose, icon: "" },
            { member: "standard", label: texts.standard, icon: "" },
            { member: "tight", label: texts.tight, icon: "" } ] },
        { field: "cardType", title: texts.size, chips: [
            { member: "expand", label: texts.expand, icon: "" },
            { member: "shrink", label: texts.shrink, icon: "" },
            { member: "min", label: texts.min, icon: "" } ] },
        { field: "iconStyle", title: texts.iconStyle, chips: [
            { member: "standard", label: texts.standard, icon: "" },
            { member: "none", label: texts.noIcon, icon: "" },
            { member: "icon", label: texts.onlyIcon, icon: "" } ] }
    ]

    objectName: "proxiesStyleSheet"
    type: sheet.sheetType
    title: sheet.texts.settings

    Flickable {
    anchors.fill: parent
    contentHeight: column.implicitHeight + 32
    // A bottom sheet takes the height the content wants.
    implicitHeight: contentHeight
    clip: true

    Column {
        id: column
        width: parent.width

        Repeater {
            model: sheet.sections
            Column {
                id: section
                required property var modelData
                // The icon style belongs to the list layout only.
                visible: section.modelData.field !== "iconStyle"
                         || (sheet.state !== null && sheet.state.style["type"] === "list")
                objectName: "styleSection:" + section.modelData.field
                width: column.width
                ListSectionTitle { width: parent.width; title: section.modelData.title }
                Flow {
                    x: 16
                    width: parent.width - 32
                    spacing: 16
                    Repeater {
                        model: section.modelData.chips
                        Button {
                            id: chip
                            required property var modelData
                            readonly property bool chosen: sheet.state !== null
                                && sheet.state.style[section.modelData.field] === chip.modelData.member
                            objectName: "chip:" + section.modelData.field + ":" + chip.modelData.member
                            checkable: false
                            text: chip.modelData.label
                            icon.name: ""
                            font: Theme.labelLarge
                            onClicked: sheet.state.setStyleOption(section.modelData.field,
                                                                  chip.modelData.member)
                            contentItem: Row {
                                spacing: 6
                                Text {
                                    visible: chip.modelData.icon !== "" || chip.chosen
                                    text: chip.chosen ? "check" : chip.modelData.icon
                                    font.family: Theme.iconFontFamily
                                    font.pixelSize: 18
                                    color: chip.chosen ? Theme.onSecondaryContainer : Theme.primary
                                }
                                Text {
                                    text: chip.text
                                    font: chip.font
                                    color: chip.chosen ? Theme.onSecondaryContainer : Theme.onSurfaceVariant
                                }
                            }
                            background: Rectangle {
                                implicitHeight: 32
                                radius: 8
                                color: chip.chosen ? Theme.secondaryContainer : "transparent"
                                border.width: chip.chosen ? 0 : 1
                                border.color: Theme.outlineVariant
                            }
                        }
                    }
                }
            }
        }
    }
}
}
