pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Norvane.Shell
import Norvane.L10n

// Edits a map of texts, given and handed on as a list of {key, value} in entry order: one card
// per entry, lifted a little while dragged; the key/value dialog refuses a key another entry
// has and empty texts. An edited entry keeps its place, also when its key changes.
Item {
    id: editor

    property string title
    property var entries: []
    // Components with `property var entry` ({key, value}).
    property Component titleBuilder: defaultTitle
    property Component subtitleBuilder: defaultSubtitle
    property Component leadingBuilder: null
    property string keyLabel: L10n.texts.key
    property string valueLabel: L10n.texts.value
    readonly property alias model: rows

    signal change(var entries)

    // entry: the {key, value} edited, undefined when adding.
    function openEdit(entry) {
        const editedKey = entry ? entry.key : undefined;
        const route = Dialogs.showCommonDialog(keyValueDialog, {
            title: editor.title,
            keyField: {
                label: editor.keyLabel,
                value: entry ? entry.key : "",
                validator: key => rows.duplicateError(editedKey, key)
            },
            valueField: { label: editor.valueLabel, value: entry ? entry.value : "" }
        });
        route.finished.connect((result, hasValue) => {
            if (hasValue)
                rows.commit(editedKey, result.key, result.value);
        });
        return route;
    }

    objectName: "mapEditor"

    MapEditorModel {
        id: rows
        entries: editor.entries
        onChanged: next => editor.change(next)
    }

    EmptyView {
        anchors.fill: parent
        visible: rows.count === 0
        label: L10n.texts.noData
        picture: Component { EmptyPicture { kind: "data" } }
    }

    ListView {
        id: rowsView
        objectName: "editorList"
        anchors.fill: parent
        visible: rows.count > 0
        model: rows
        clip: true
        footer: Item { width: 1; height: 80 }
        delegate: EditorRow {
            id: delegate
            required property string key
            required property string value
            list: rowsView
            entry: ({ key: delegate.key, value: delegate.value })
            liftScale: 1.02
            leading: editor.leadingBuilder
            titleView: editor.titleBuilder
            subtitleView: editor.subtitleBuilder
            onEdit: editor.openEdit({ key: delegate.key, value: delegate.value })
            onRemove: rows.remove(delegate.index)
            onMoved: (from, to) => rows.move(from, to)
        }
    }

    AddButton {
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.margins: 16
        onClicked: editor.openEdit(undefined)
    }

    Component {
        id: defaultTitle
        Label {
            property var entry
            text: entry ? entry.key : ""
            elide: Text.ElideRight
            font: Theme.bodyLarge
            color: Theme.onSurface
        }
    }
    Component {
        id: defaultSubtitle
        Label {
            property var entry
            text: entry ? entry.value : ""
            wrapMode: Text.Wrap
            font: Theme.bodyMedium
            color: Theme.onSurfaceVariant
        }
    }
    Component { id: keyValueDialog; KeyValueDialog {} }
}
