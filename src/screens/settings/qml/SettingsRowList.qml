import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.Screens.Settings

// The rows of a settings page, each drawn as a list item with the control its behaviour names,
// under the title of its section. Every row is built once and kept while the page lives, so an
// editor page it opened stays bound to the row's value. Not a bound-components file: the editor
// pages are made by the page frame that a row opens, outside this file's contexts.
Flickable {
    id: list

    property SettingsRowsModel rows
    // By row key: what an "action" row runs, and the title-bar actions (components) of the
    // editor page a list or map row opens.
    property var actions: ({})
    property var editorActions: ({})

    objectName: "settingsRowList"
    contentWidth: width
    contentHeight: column.implicitHeight + 16
    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ScrollBar {}

    Column {
        id: column
        width: list.width

        // Unbound, the rows reach this file's ids where qmllint cannot follow.
        // qmllint disable unqualified
        Repeater {
            model: list.rows

            Column {
                id: entry

                required property string key
                required property string section
                required property bool sectionStart
                required property string behaviour
                required property string icon
                required property string title
                required property string subtitle
                required property var value
                required property var choices
                required property var resetText
                required property string suffix
                // Held by a property, not a child, so the column does not lay it out.
                property Item glyph: Text {
                    text: entry.icon
                    font.family: Theme.iconFontFamily
                    font.pixelSize: 24
                    color: Theme.onSurfaceVariant
                }

                width: column.width

                ListSectionTitle {
                    width: entry.width
                    visible: entry.sectionStart && entry.section !== ""
                    title: entry.section
                }
                ListItem {
                    objectName: "row_" + entry.key
                    width: entry.width
                    title: entry.title
                    subtitle: entry.subtitle
                    leading: entry.icon !== "" ? entry.glyph : null
                    behaviour: {
                        const rows = list.rows;
                        const key = entry.key;
                        const write = next => rows.write(key, next);
                        switch (entry.behaviour) {
                        case "switch":
                            return { kind: "switch", value: entry.value, onChanged: write };
                        case "input":
                            return {
                                kind: "input", title: entry.title, value: entry.value,
                                suffixText: entry.suffix,
                                resetValue: entry.resetText ?? undefined,
                                validator: text => rows.check(key, text),
                                onChanged: write
                            };
                        case "options":
                            return {
                                kind: "options", title: entry.title, options: entry.choices,
                                value: entry.value,
                                textOf: choice => rows.choiceLabel(key, choice),
                                onChanged: write
                            };
                        case "list":
                        case "map":
                            return {
                                kind: "next", title: entry.title, framed: true,
                                page: entry.behaviour === "list" ? listPage : mapPage,
                                actions: list.editorActions[key] ?? []
                            };
                        default:
                            return null;
                        }
                    }
                    onTapped: if (list.actions[entry.key]) list.actions[entry.key]()
                }

                Component {
                    id: listPage
                    ListEditor {
                        title: entry.title
                        items: entry.value
                        onChange: items => list.rows.write(entry.key, items)
                    }
                }
                Component {
                    id: mapPage
                    MapEditor {
                        title: entry.title
                        entries: entry.value
                        onChange: entries => list.rows.write(entry.key, entries)
                    }
                }
            }
        }
    }
}
